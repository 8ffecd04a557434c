#include "jpeg/Scan.h"

#include "jpeg/JpegTables.h"
#include "jpeg/TargetClones.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define BZE_INLINE inline __attribute__((always_inline))

namespace jpeg {

namespace {

using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using S8 = std::int16_t __attribute__((vector_size(16)));

// --- DCT: eight lanes at once, so one pass over eight vectors transforms eight rows (or columns).

BZE_INLINE void Transpose(F8 (&r)[8]) {
    const I8 lo = {0, 8, 1, 9, 4, 12, 5, 13}, hi = {2, 10, 3, 11, 6, 14, 7, 15};
    const I8 lo2 = {0, 1, 8, 9, 4, 5, 12, 13}, hi2 = {2, 3, 10, 11, 6, 7, 14, 15};
    const I8 lo4 = {0, 1, 2, 3, 8, 9, 10, 11}, hi4 = {4, 5, 6, 7, 12, 13, 14, 15};
    F8 t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shuffle(r[i], r[i + 1], lo);
        t[i + 1] = __builtin_shuffle(r[i], r[i + 1], hi);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shuffle(t[i], t[i + 2], lo2);
        u[i + 1] = __builtin_shuffle(t[i], t[i + 2], hi2);
        u[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], lo2);
        u[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], hi2);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = __builtin_shuffle(u[i], u[i + 4], lo4);
        r[i + 4] = __builtin_shuffle(u[i], u[i + 4], hi4);
    }
}

// One-dimensional AAN flow graph across the eight vectors; outputs are scaled by the AAN factors,
// which the quantisation divisors undo.
BZE_INLINE void Aan(F8 (&d)[8]) {
    const F8 t0 = d[0] + d[7], t7 = d[0] - d[7];
    const F8 t1 = d[1] + d[6], t6 = d[1] - d[6];
    const F8 t2 = d[2] + d[5], t5 = d[2] - d[5];
    const F8 t3 = d[3] + d[4], t4 = d[3] - d[4];

    // Even part.
    const F8 e10 = t0 + t3, e13 = t0 - t3;
    const F8 e11 = t1 + t2, e12 = t1 - t2;
    d[0] = e10 + e11;
    d[4] = e10 - e11;
    const F8 z1 = (e12 + e13) * 0.707106781f;
    d[2] = e13 + z1;
    d[6] = e13 - z1;

    // Odd part.
    const F8 o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
    const F8 z5 = (o10 - o12) * 0.382683433f;
    const F8 z2 = o10 * 0.541196100f + z5;
    const F8 z4 = o12 * 1.306562965f + z5;
    const F8 z3 = o11 * 0.707106781f;
    const F8 z11 = t7 + z3, z13 = t7 - z3;
    d[5] = z13 + z2;
    d[3] = z13 - z2;
    d[1] = z11 + z4;
    d[7] = z11 - z4;
}

// Rows, then columns; each coefficient times its divisor, rounded to the nearest integer (halves
// to even: adding and taking away 1.5 * 2^23 leaves the rounded value for |x| < 2^22).
BZE_INLINE void DctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                            std::int16_t* out) {
    F8 r[8];
    for (int i = 0; i < 8; ++i) {
        S8 s;
        std::memcpy(&s, samples + i * stride, sizeof s);
        r[i] = __builtin_convertvector(s, F8);
        // The blocks of the next units lie further along the same rows.
        __builtin_prefetch(samples + i * stride + 64);
    }
    Transpose(r);
    Aan(r);
    Transpose(r);
    Aan(r);
    const float magic = 12582912.0f;
    for (int i = 0; i < 8; ++i) {
        F8 d;
        std::memcpy(&d, divisors + i * 8, sizeof d);
        const F8 rounded = (r[i] * d + magic) - magic;
        const S8 q = __builtin_convertvector(__builtin_convertvector(rounded, I8), S8);
        std::memcpy(out + i * 8, &q, sizeof q);
    }
}

// --- Non-zero coefficients in zigzag order.

constexpr std::array<std::uint8_t, 64> kZigzag = MakeZigzag();

constexpr std::array<std::uint8_t, 64> NaturalOrder() {
    std::array<std::uint8_t, 64> natural{};
    for (std::size_t n = 0; n < 64; ++n)
        natural[kZigzag[n]] = static_cast<std::uint8_t>(n);
    return natural;
}
constexpr std::array<std::uint8_t, 64> kNaturalOf = NaturalOrder();

// For row r and the byte of its non-zero columns, the same coefficients as zigzag bits.
using ZigzagBits = std::array<std::array<std::uint64_t, 256>, 8>;
constexpr ZigzagBits MakeZigzagBits() {
    ZigzagBits bits{};
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t byte = 0; byte < 256; ++byte)
            for (std::size_t column = 0; column < 8; ++column)
                if ((byte >> column) & 1)
                    bits[row][byte] |= std::uint64_t{1} << kZigzag[row * 8 + column];
    return bits;
}
constexpr ZigzagBits kZigzagBits = MakeZigzagBits();

// Bit n set for each non-zero coefficient at natural position n.
BZE_INLINE std::uint64_t NaturalNonZero(const std::int16_t* natural) {
#if defined(__SSE2__)
    std::uint64_t mask = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(natural + pair * 16));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(natural + pair * 16 + 8));
        // Saturating to bytes keeps zero and non-zero apart.
        const __m128i zero = _mm_cmpeq_epi8(_mm_packs_epi16(a, b), _mm_setzero_si128());
        mask |= static_cast<std::uint64_t>(~_mm_movemask_epi8(zero) & 0xFFFF) << (pair * 16);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int n = 0; n < 64; ++n)
        mask |= static_cast<std::uint64_t>(natural[n] != 0) << n;
    return mask;
#endif
}

BZE_INLINE std::uint64_t ZigzagNonZero(std::uint64_t natural) {
    std::uint64_t zigzag = 0;
    for (std::size_t row = 0; row < 8; ++row)
        zigzag |= kZigzagBits[row][(natural >> (8 * row)) & 0xFF];
    return zigzag;
}

BZE_INLINE int Magnitude(int value) {
    return std::bit_width(static_cast<unsigned>(value < 0 ? -value : value));
}

// Magnitude bits of a value of the given size: the value itself, or value - 1 when negative.
BZE_INLINE std::uint32_t ValueBits(int value, int size) {
    return static_cast<std::uint32_t>(value + (value >> 31)) & ((1u << size) - 1);
}

// Keeps and counts the block's symbols: the DC difference category, then AC run/size symbols with
// run-of-16 and end-of-block, each with its table (`dcTable`, and the AC table after it) and
// magnitude bits.
constexpr int kItemSymbolBits = 10;

BZE_INLINE std::uint32_t* KeepSymbols(const std::int16_t* natural, std::uint64_t nonZero, int& lastDc,
                                      std::uint32_t dcTable, std::uint64_t* frequencies, std::uint32_t* items) {
    const int diff = natural[0] - lastDc;
    lastDc = natural[0];
    const int dcSize = Magnitude(diff);
    const std::uint32_t dcSymbol = dcTable << 8 | static_cast<std::uint32_t>(dcSize);
    *items++ = dcSymbol | ValueBits(diff, dcSize) << kItemSymbolBits;
    ++frequencies[dcSymbol];
    const std::uint32_t ac = (dcTable + 1) << 8;
    int previous = 0;
    for (std::uint64_t m = nonZero & ~std::uint64_t{1}; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        int run = k - previous - 1;
        for (; run > 15; run -= 16) {
            *items++ = ac | 0xF0;
            ++frequencies[ac | 0xF0];
        }
        const int value = natural[kNaturalOf[static_cast<std::size_t>(k)]];
        const int size = Magnitude(value);
        const std::uint32_t symbol = ac | static_cast<std::uint32_t>(run << 4 | size);
        *items++ = symbol | ValueBits(value, size) << kItemSymbolBits;
        ++frequencies[symbol];
        previous = k;
    }
    if (previous != 63) {
        *items++ = ac;
        ++frequencies[ac];
    }
    return items;
}

// One unit's blocks: which component each belongs to and where it lies in the unit.
struct UnitBlock {
    int component;
    std::ptrdiff_t offset;
};

std::vector<UnitBlock> UnitBlocks(const ScanLayout& layout) {
    std::vector<UnitBlock> blocks;
    for (std::size_t ci = 0; ci < layout.components.size(); ++ci) {
        const ScanComponent& c = layout.components[ci];
        for (int v = 0; v < c.v; ++v)
            for (int h = 0; h < c.h; ++h)
                blocks.push_back(
                    {static_cast<int>(ci), static_cast<std::ptrdiff_t>(v) * 8 * c.stride + h * 8});
    }
    return blocks;
}

BZE_VECTOR_CLONES
std::uint32_t* TransformRow(const ScanLayout& layout, const std::vector<UnitBlock>& unit, std::array<int, 4>& lastDcKept,
                            std::uint64_t* frequencies, std::uint32_t* items) {
    std::array<int, 4> lastDc = lastDcKept; // a local, which the items written cannot alias
    alignas(32) std::int16_t natural[64];
    for (int ux = 0; ux < layout.unitsAcross; ++ux) {
        for (const UnitBlock& b : unit) {
            const ScanComponent& c = layout.components[static_cast<std::size_t>(b.component)];
            const std::int16_t* samples = c.plane + static_cast<std::ptrdiff_t>(ux) * c.h * 8 + b.offset;
            DctQuantise(samples, c.stride, c.divisors, natural);
            items = KeepSymbols(natural, ZigzagNonZero(NaturalNonZero(natural)),
                                lastDc[static_cast<std::size_t>(b.component)], static_cast<std::uint32_t>(2 * c.table),
                                frequencies, items);
        }
    }
    lastDcKept = lastDc;
    return items;
}

// --- Bit writer: a 64-bit accumulator; full words go out big-endian with a 00 after every FF.

class BitWriter {
public:
    explicit BitWriter(ByteSink& sink) : sink_(sink), cursor_(sink.Cursor()), limit_(sink.Limit()) {}

    // Appends the low `count` bits of `bits` (count <= 32, no bits above them).
    BZE_INLINE void Put(std::uint32_t bits, int count) {
        if (count < free_) {
            acc_ = (acc_ << count) | bits;
            free_ -= count;
            return;
        }
        count -= free_;
        Emit((acc_ << free_) | (bits >> count));
        acc_ = bits; // the bits already sent are shifted out before the next word is full
        free_ = 64 - count;
    }

    // Fills the last byte with 1-bits and hands the remaining bytes to the sink.
    void Finish() {
        const int used = 64 - free_;
        if (const int pad = (8 - used % 8) % 8; pad != 0)
            Put((1u << pad) - 1, pad);
        if (free_ < 64) {
            Reserve();
            const std::uint64_t word = acc_ << free_;
            for (int i = 0; i < (64 - free_) / 8; ++i)
                StuffedByte(static_cast<std::uint8_t>(word >> (56 - 8 * i)));
        }
        sink_.SetCursor(cursor_);
    }

private:
    BZE_INLINE void Emit(std::uint64_t word) {
        Reserve();
        const std::uint64_t inverted = ~word;
        const bool hasFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!hasFF) {
            const std::uint64_t bigEndian = __builtin_bswap64(word);
            std::memcpy(cursor_, &bigEndian, 8);
            cursor_ += 8;
        } else {
            for (int i = 0; i < 8; ++i)
                StuffedByte(static_cast<std::uint8_t>(word >> (56 - 8 * i)));
        }
    }
    BZE_INLINE void StuffedByte(std::uint8_t byte) {
        *cursor_++ = byte;
        if (byte == 0xFF)
            *cursor_++ = 0;
    }
    // Room for one word with every byte stuffed.
    BZE_INLINE void Reserve() {
        if (limit_ - cursor_ < 16) {
            sink_.SetCursor(cursor_);
            sink_.Ensure(16);
            cursor_ = sink_.Cursor();
            limit_ = sink_.Limit();
        }
    }

    ByteSink& sink_;
    std::uint8_t* cursor_;
    std::uint8_t* limit_;
    std::uint64_t acc_ = 0;
    int free_ = 64;
};

} // namespace

std::size_t ScanLayout::BlockCount() const {
    std::size_t perUnit = 0;
    for (const ScanComponent& c : components)
        perUnit += static_cast<std::size_t>(c.h * c.v);
    return perUnit * static_cast<std::size_t>(unitsAcross) * static_cast<std::size_t>(unitsDown);
}

ScanSymbols::ScanSymbols(const ScanLayout& layout)
    : items_(std::make_unique_for_overwrite<std::uint32_t[]>(layout.BlockCount() * 64)), end_(items_.get()) {}

void ScanSymbols::TransformUnitRow(const ScanLayout& layout) {
    end_ = TransformRow(layout, UnitBlocks(layout), lastDc_, frequencies_.data(), end_);
}

SymbolCounts ScanSymbols::Counts() const {
    SymbolCounts counts;
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t symbol = 0; symbol < 256; ++symbol) {
            counts.dc[t][symbol] = frequencies_[(2 * t) << 8 | symbol];
            counts.ac[t][symbol] = frequencies_[(2 * t + 1) << 8 | symbol];
            counts.valueBits += (counts.dc[t][symbol] + counts.ac[t][symbol]) * (symbol & 15);
        }
    }
    return counts;
}

void ScanSymbols::Encode(const std::array<HuffmanCode, 2>& dc, const std::array<HuffmanCode, 2>& ac,
                         ByteSink& out) const {
    // Code (above) and length (low 5 bits) of every symbol of the four tables, as the items name them.
    std::array<std::uint32_t, 4 * 256> codes;
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t symbol = 0; symbol < 256; ++symbol) {
            codes[(2 * t) << 8 | symbol] = dc[t].code[symbol] << 5 | dc[t].size[symbol];
            codes[(2 * t + 1) << 8 | symbol] = ac[t].code[symbol] << 5 | ac[t].size[symbol];
        }
    }
    BitWriter writer(out);
    for (const std::uint32_t* item = items_.get(); item != end_; ++item) {
        const std::uint32_t code = codes[*item & ((1u << kItemSymbolBits) - 1)];
        const int size = static_cast<int>(*item & 15);
        writer.Put((code >> 5 << size) | *item >> kItemSymbolBits, static_cast<int>(code & 31) + size);
    }
    writer.Finish();
}

void ForwardDctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                        std::int16_t* coefficients) {
    DctQuantise(samples, stride, divisors, coefficients);
}

} // namespace jpeg
