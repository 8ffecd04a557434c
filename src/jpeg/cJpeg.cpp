/*
 * Turns a drawing surface into a baseline JPEG held in memory or saved to a file. The caller sets
 * the sampling factors, quality and comment, then samples the picture. Sampling fills one row of
 * units at a time into per-component strips and at once transforms it into kept symbols (`scan_`).
 * Encode then fits Huffman tables to those symbols' counts, writes every segment and codes the
 * scan. Changing the sampling or the quality drops `scan_`, because its coefficients were
 * quantised under the old settings, so the picture must be sampled again before encoding.
 */
#include "jpeg/cJpeg.h"

#include "jpeg/ByteSink.h"
#include "jpeg/ColourConvert.h"
#include "jpeg/Huffman.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace jpeg {

namespace {

constexpr int kMaxDimension = 65535;    // the frame header holds 16-bit sizes
constexpr int kMaxCommentBytes = 65533; // a segment's length field counts itself
constexpr int kMaxBlocksPerUnit = 10;   // the most blocks one unit of an interleaved scan may hold

// The fixed second comment: three lines that say what made the file.
std::string CreditText() {
    return "Brisken Zuzaror Ezezezeru photo encoder\r\n"
           "Baseline DCT, Huffman tables fitted to this picture\r\n"
           "Version " +
           std::to_string(BZE_VERSION_MAJOR) + "." + std::to_string(BZE_VERSION_MINOR) + "." +
           std::to_string(BZE_VERSION_PATCH);
}

[[noreturn]] void Fail(const char* description) {
    throw JpegError(kEncoderError, description);
}

bool ValidFactor(int factor) {
    return factor >= 1 && factor <= 4;
}

// Rounds up in 64-bit arithmetic so that products such as width times factor cannot overflow int.
// For example, CeilDiv(100, 16) = 115 / 16 = 7.
int CeilDiv(long long a, long long b) {
    return static_cast<int>((a + b - 1) / b);
}

// --- Markers and segments.

void WriteApp0(ByteSink& out) {
    // The length 16 counts the length word (2), the identifier with its terminating zero (5), the
    // version (2), the unit (1), the two densities (4) and the thumbnail size (2).
    out.Marker(0xE0);
    out.Word(16);
    out.Bytes("JFIF", 5);
    out.Byte(1); // version 1.1
    out.Byte(1);
    out.Byte(0); // no density unit: 1 x 1 gives the aspect ratio
    out.Word(1);
    out.Word(1);
    out.Byte(0); // no thumbnail
    out.Byte(0);
}

void WriteComment(ByteSink& out, const char* text, std::size_t length) {
    out.Marker(0xFE);
    out.Word(static_cast<unsigned>(length + 2));
    out.Bytes(text, length);
}

void WriteHuffmanTable(ByteSink& out, int tableClass, int number, const HuffmanTable& table) {
    out.Marker(0xC4);
    out.Word(static_cast<unsigned>(2 + 1 + 16 + table.values.size()));
    out.Byte(static_cast<unsigned>(tableClass << 4 | number));
    // Writes entries 1 through 16 of `bits`, the code counts per code length, and skips entry 0.
    out.Bytes(table.bits.data() + 1, 16);
    out.Bytes(table.values.data(), table.values.size());
}

// Only the Huffman code lengths are summed here; the magnitude bits that follow each code are
// counted separately in `valueBits`.
std::uint64_t CodedBits(const SymbolFrequencies& freq, const HuffmanCode& code) {
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < 256; ++s)
        bits += freq[s] * code.size[s];
    return bits;
}

} // namespace

// The zigzag map and the scale factors must exist before Quality, because BuildQuantTables reads
// both. The default factors 2x2, 1x1, 1x1 give four luminance blocks and one block of each
// chrominance per unit.
cJpeg::cJpeg() {
    zigzag_ = MakeZigzag();
    dctScale_ = AanScaleFactors();
    SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    Quality(75);
}

cJpeg::~cJpeg() = default;

void cJpeg::Quality(int quality) {
    // Out-of-range values are ignored silently and keep the previous quality.
    if (quality < 1 || quality > 100)
        return;
    // Setting the same quality keeps the sampled picture but still rebuilds the tables.
    if (quality != quality_)
        scan_.reset(); // quantised with the old tables
    quality_ = quality;
    BuildQuantTables();
}

void cJpeg::BuildQuantTables() {
    const int scale = QualityScale(quality_);
    const int maxValue = precision_ == 12 ? 65535 : 255;
    const std::array<std::uint8_t, 64>* bases[2] = {&kLuminanceBase, &kChrominanceBase};
    for (int t = 0; t < 2; ++t) {
        QuantTable& table = quant_[static_cast<std::size_t>(t)];
        // `n` walks the natural order of the base tables and `z` is its zigzag index. `values` and
        // `table.divisors` are stored in zigzag order for the DQT segment, and `divisors_` in
        // natural order for the transform.
        for (std::size_t n = 0; n < 64; ++n) {
            const std::size_t z = zigzag_[n];
            const std::uint16_t value = ScaledQuantValue((*bases[t])[n], scale);
            if (value < 1 || value > maxValue)
                Fail("Bad Quantization Table");
            table.values[z] = value;
            // The scan multiplies by this divisor, so it folds the row and column AAN factors into
            // 1/value in a single step.
            table.divisors[z] = static_cast<float>(dctScale_[n / 8] * dctScale_[n % 8] / value);
            divisors_[static_cast<std::size_t>(t)][n] = table.divisors[z];
        }
    }
}

void cJpeg::SetSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3) {
    if (!ValidFactor(h1) || !ValidFactor(v1))
        Fail("Invalid Sampling Value");
    // Zero factors for both chrominance components select a single-component picture.
    const bool grey = h2 == 0 && v2 == 0 && h3 == 0 && v3 == 0;
    if (!grey) {
        if (!ValidFactor(h2) || !ValidFactor(v2) || !ValidFactor(h3) || !ValidFactor(v3))
            Fail("Invalid Sampling Value");
        // More blocks in one unit than decoders accept would make a file nobody can read.
        if (h1 * v1 + h2 * v2 + h3 * v3 > kMaxBlocksPerUnit)
            Fail("Invalid Sampling Value");
        // Decoders enlarge a component only by whole factors: each factor must divide the largest.
        const int hmax = std::max({h1, h2, h3}), vmax = std::max({v1, v2, v3});
        // For example, factors 3, 2, 1 give hmax 3, and 3 % 2 != 0 fails.
        for (const int h : {h1, h2, h3})
            if (hmax % h != 0)
                Fail("Invalid Sampling Value");
        for (const int v : {v1, v2, v3})
            if (vmax % v != 0)
                Fail("Invalid Sampling Value");
    }
    components_.clear();
    scan_.reset();
    if (grey) {
        components_.resize(1);
        components_[0].id = 1;
    } else {
        const int factors[3][2] = {{h1, v1}, {h2, v2}, {h3, v3}};
        components_.resize(3);
        for (int i = 0; i < 3; ++i) {
            ComponentInfo& c = components_[static_cast<std::size_t>(i)];
            c.id = i + 1;
            c.h = factors[i][0];
            c.v = factors[i][1];
            // Component 1 takes quantisation and Huffman table 0; the other two share table 1.
            c.tq = i == 0 ? 0 : 1;
        }
    }
    hmax_ = vmax_ = 1;
    for (const ComponentInfo& c : components_) {
        hmax_ = std::max(hmax_, c.h);
        vmax_ = std::max(vmax_, c.v);
    }
}

void cJpeg::SampleHDC(DrawingSurface& hdc, int width, int height, int left, int top) {
    width_ = width;
    height_ = height;
    precision_ = 8;
    scan_.reset();
    // `scan_` is already dropped at this point, so an out-of-range size, a failed blit or an
    // allocation failure all leave HasPicture false.
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension)
        return;
    try {
        if (!SamplePlanes(hdc, SourceRect{left, top, width, height}))
            scan_.reset();
    } catch (const std::bad_alloc&) {
        scan_.reset();
    }
}

ScanLayout cJpeg::Layout() const {
    ScanLayout layout;
    // Example: width 100 with hmax 2 gives CeilDiv(100, 16) = 7 units across.
    layout.unitsAcross = CeilDiv(width_, 8LL * hmax_);
    layout.unitsDown = CeilDiv(height_, 8LL * vmax_);
    for (const ComponentInfo& c : components_)
        layout.components.push_back(
            {nullptr, c.width, c.h, c.v, c.tq, divisors_[static_cast<std::size_t>(c.tq)].data()});
    return layout;
}

// Sampling: each component takes the picture at its own size (a copy at full size, a smooth
// stretch below it), converts it and repeats its last column and row into the padding. Components
// of the same size share one pass over the pixels. One row of units at a time goes through the
// strips and is transformed at once, while its samples are still in the cache.
bool cJpeg::SamplePlanes(DrawingSurface& hdc, const SourceRect& source) {
    struct Group {
        int width, height, v; // the members' unpadded size; their rows per unit
        std::vector<std::size_t> members;
    };
    std::vector<Group> groups;
    const int unitsAcross = CeilDiv(width_, 8LL * hmax_);
    const int unitsDown = CeilDiv(height_, 8LL * vmax_);
    std::vector<std::unique_ptr<std::int16_t[]>> strips;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ComponentInfo& c = components_[i];
        // The padded width covers whole units: with 7 units, a factor of 2 gives 112 samples and a
        // factor of 1 gives 56.
        c.width = unitsAcross * c.h * 8;
        c.height = unitsDown * c.v * 8;
        // A strip holds only the 8 * v rows of one unit row and is overwritten for each new row.
        strips.push_back(std::make_unique_for_overwrite<std::int16_t[]>(static_cast<std::size_t>(c.width) * 8 * c.v));
        // This is the component's own unpadded width; for example, width 100 at factor 1 of hmax 2
        // gives 50.
        const int w = CeilDiv(static_cast<long long>(width_) * c.h, hmax_);
        const int h = CeilDiv(static_cast<long long>(height_) * c.v, vmax_);
        // The same factors make the same strips (a tiny picture gives other factors the same size).
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            const ComponentInfo& first = components_[g.members.front()];
            return g.width == w && g.height == h && first.h == c.h && first.v == c.v;
        });
        if (same != groups.end())
            same->members.push_back(i);
        else
            groups.push_back({w, h, c.v, {i}});
    }
    ScanLayout layout = Layout();
    for (std::size_t i = 0; i < components_.size(); ++i)
        layout.components[i].plane = strips[i].get();
    auto scan = std::make_unique<ScanSymbols>(layout);
    // Large enough for the most rows a single blit delivers: 8 * vmax_ rows of the full width.
    std::vector<Pixel> scratch(static_cast<std::size_t>(width_) * 8 * vmax_);
    // Sized for 8 rows times the largest allowed factor, 4.
    const Pixel* rows[8 * 4];
    for (int unitRow = 0; unitRow < unitsDown; ++unitRow) {
        for (const Group& g : groups) {
            const int first = unitRow * 8 * g.v;
            // The last unit row may be short. For example, a height of 100 with v = 2 gives first
            // = 96 in unit row 6, and count = min(16, 4) = 4.
            const int count = std::min(8 * g.v, g.height - first);
            if (!hdc.Blit(source, g.width, g.height, first, count, scratch.data(), rows))
                return false;
            SampleRows samples{};
            for (std::size_t i : g.members)
                samples[components_.size() == 1 ? 0 : i] = strips[i].get();
            const int stride = components_[g.members.front()].width;
            ConvertPixels(rows, g.width, count, samples, stride);
            for (std::size_t i : g.members) {
                std::int16_t* strip = strips[i].get();
                for (int r = 0; r < count; ++r) {
                    std::int16_t* line = strip + static_cast<std::ptrdiff_t>(r) * stride;
                    // Repeats the last real column into the padding to the right.
                    std::fill(line + g.width, line + stride, line[g.width - 1]);
                }
                const std::int16_t* last = strip + static_cast<std::ptrdiff_t>(count - 1) * stride;
                // Fills the rest of the unit's rows with copies of the last real row.
                for (int r = count; r < 8 * g.v; ++r)
                    std::copy(last, last + stride, strip + static_cast<std::ptrdiff_t>(r) * stride);
            }
        }
        // Must run before the next unit row, which overwrites the strips the layout points at.
        scan->TransformUnitRow(layout);
    }
    // The scan is published only after every row succeeds; an early return destroys the partial
    // one.
    scan_ = std::move(scan);
    return true;
}

void cJpeg::Comment(const std::string& text) {
    // 65533 bytes plus the 2-byte length field fill the 16-bit segment length exactly.
    if (text.size() > static_cast<std::size_t>(kMaxCommentBytes))
        Fail("Illegal Comment Length");
    comment_ = text;
}

bool cJpeg::HasPicture() const {
    return scan_ != nullptr;
}

int cJpeg::SaveFile(const std::string& fileName) {
    if (fileName.empty())
        return 1;
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link counts as existing and returns
    // 2. If the status query itself fails, the check is skipped and creation goes ahead.
    if (std::filesystem::symlink_status(fileName, error).type() != std::filesystem::file_type::not_found &&
        !error)
        return 2;
    // Encoding happens before the file is created, so a failure while encoding leaves no file
    // behind.
    const ByteSink file = Encode();

    // "x": create the file, never open one that appeared in the meantime.
    std::FILE* stream = std::fopen(fileName.c_str(), "wbx");
    if (stream == nullptr) {
        if (errno == EEXIST)
            return 2;
        throw JpegError(kFileAccessError, "Cannot create " + fileName + ": " + std::strerror(errno));
    }
    std::setvbuf(stream, nullptr, _IONBF, 0); // the whole file in one write, no staging buffer
    const bool written = std::fwrite(file.Data(), 1, file.Size(), stream) == file.Size();
    // Saved before fclose, which may change errno.
    const int writeErrno = errno;
    if (std::fclose(stream) != 0 || !written) {
        // A partly written file is removed before the error is thrown.
        std::remove(fileName.c_str());
        throw JpegError(kFileAccessError, "Cannot write " + fileName + ": " + std::strerror(writeErrno));
    }
    return 0;
}

// Encoding: transform and count (first pass), fit the Huffman tables, then write the segments and
// code the scan from the kept coefficients (second pass).
ByteSink cJpeg::Encode() const {
    if (!HasPicture())
        Fail("No picture sampled");
    // A single-component picture uses only table 0 of each kind.
    const int tables = components_.size() == 1 ? 1 : 2;
    const SymbolCounts counts = scan_->Counts();

    std::array<HuffmanTable, 2> dcTables, acTables;
    std::array<HuffmanCode, 2> dcCodes, acCodes;
    std::uint64_t codedBits = counts.valueBits;
    for (std::size_t t = 0; t < static_cast<std::size_t>(tables); ++t) {
        dcTables[t] = OptimalTable(counts.dc[t]);
        acTables[t] = OptimalTable(counts.ac[t]);
        dcCodes[t] = MakeCodes(dcTables[t]);
        acCodes[t] = MakeCodes(acTables[t]);
        codedBits += CodedBits(counts.dc[t], dcCodes[t]) + CodedBits(counts.ac[t], acCodes[t]);
    }

    // The starting size allows 30% more than the coded bytes, plus 1000 bytes and the comment for
    // the segments.
    ByteSink out(static_cast<std::size_t>(1.3 * static_cast<double>(codedBits / 8)) + 1000 + comment_.size());
    out.Marker(0xD8);
    WriteApp0(out);
    if (!comment_.empty())
        WriteComment(out, comment_.data(), comment_.size());
    const std::string credit = CreditText();
    WriteComment(out, credit.data(), credit.size());

    for (int t = 0; t < tables; ++t) {
        const QuantTable& q = quant_[static_cast<std::size_t>(t)];
        // Any entry above 255 forces 16-bit entries and Pq = 1, which are allowed only at 12-bit
        // precision.
        const bool wide =
            std::any_of(q.values.begin(), q.values.end(), [](std::uint16_t v) { return v > 255; });
        if (wide && precision_ != 12)
            Fail("Illegal precission in Quantization Table");
        out.Marker(0xDB);
        out.Word(wide ? 2 + 1 + 128 : 2 + 1 + 64);
        out.Byte(static_cast<unsigned>((wide ? 0x10 : 0x00) | t));
        for (std::uint16_t v : q.values)
            wide ? out.Word(v) : out.Byte(v);
    }

    out.Marker(0xC0);
    // Example: three components give 8 + 9 = 17.
    out.Word(static_cast<unsigned>(8 + 3 * components_.size()));
    out.Byte(static_cast<unsigned>(precision_));
    out.Word(static_cast<unsigned>(height_));
    out.Word(static_cast<unsigned>(width_));
    out.Byte(static_cast<unsigned>(components_.size()));
    for (const ComponentInfo& c : components_) {
        out.Byte(static_cast<unsigned>(c.id));
        // For example, factors 2, 2 give the byte 0x22.
        out.Byte(static_cast<unsigned>(c.h << 4 | c.v));
        out.Byte(static_cast<unsigned>(c.tq));
    }

    for (std::size_t t = 0; t < static_cast<std::size_t>(tables); ++t) {
        WriteHuffmanTable(out, 0, static_cast<int>(t), dcTables[t]);
        WriteHuffmanTable(out, 1, static_cast<int>(t), acTables[t]);
    }

    out.Marker(0xDA);
    out.Word(static_cast<unsigned>(6 + 2 * components_.size()));
    out.Byte(static_cast<unsigned>(components_.size()));
    for (const ComponentInfo& c : components_) {
        out.Byte(static_cast<unsigned>(c.id));
        // Each component uses its quantisation table number as both its DC and its AC Huffman
        // table selector.
        out.Byte(static_cast<unsigned>(c.tq << 4 | c.tq));
    }
    out.Byte(0); // spectral selection 0..63
    out.Byte(63);
    out.Byte(0); // no successive approximation
    scan_->Encode(dcCodes, acCodes, out);
    out.Marker(0xD9);
    return out;
}

} // namespace jpeg
