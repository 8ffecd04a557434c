/*
 * Turns grey or RGB rows in memory into 32-bit pixels a band at a time, for the encoder's Blit
 * calls. Blit accepts only the whole picture; at full size it hands out rows from the band
 * HoldRows converts, and for whole shrink factors it holds the covering source rows and lets
 * ShrinkBand average them into scratch. HoldRows reports each new band's first row to done_, so
 * earlier rows can be dropped.
 */
#include "RowSurface.h"

#include "jpeg/BoxShrink.h"
#include "jpeg/Prefetch.h"
#include "jpeg/TargetClones.h"

#include <algorithm>

namespace {

BZE_VECTOR_CLONES
void RgbToPixels(const std::uint8_t* rgb, int width, jpeg::Pixel* out) {
    jpeg::SpansAhead(rgb, width, 3, [&](int from, int to) {
        // Packs each sample triple as 0xFFRRGGBB, fully opaque.
        for (int x = from; x < to; ++x)
            out[x] = 0xFF000000u | static_cast<jpeg::Pixel>(rgb[3 * x]) << 16 |
                     static_cast<jpeg::Pixel>(rgb[3 * x + 1]) << 8 | rgb[3 * x + 2];
    });
}

BZE_VECTOR_CLONES
void GreyToPixels(const std::uint8_t* grey, int width, jpeg::Pixel* out) {
    jpeg::SpansAhead(grey, width, 1, [&](int from, int to) {
        // A grey sample times 0x010101 repeats it in all three channels: 0x80 becomes 0xFF808080.
        for (int x = from; x < to; ++x)
            out[x] = 0xFF000000u | static_cast<jpeg::Pixel>(grey[x]) * 0x010101u;
    });
}

} // namespace

RowSurface::RowSurface(const std::uint8_t* firstRow, std::ptrdiff_t stride, int width, int height, RowFormat format,
                       RowsDone done)
    : first_(firstRow), stride_(stride), width_(width), height_(height), format_(format), done_(std::move(done)) {}

void RowSurface::HoldRows(int first, int end) {
    // Pixel32 rows are read in place by Row, and a range inside the current band needs no
    // conversion; any other request reconverts the whole range into band_, replacing the old band.
    if (format_ == RowFormat::Pixel32 || (first >= bandFirst_ && end <= bandFirst_ + bandCount_))
        return;
    band_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(end - first));
    for (int y = first; y < end; ++y) {
        const std::uint8_t* row = first_ + y * stride_;
        jpeg::Pixel* out = band_.data() + static_cast<std::ptrdiff_t>(y - first) * width_;
        format_ == RowFormat::Rgb24 ? RgbToPixels(row, width_, out) : GreyToPixels(row, width_, out);
    }
    bandFirst_ = first;
    bandCount_ = end - first;
    if (done_)
        done_(first);
}

const jpeg::Pixel* RowSurface::Row(int y) const {
    if (format_ == RowFormat::Pixel32)
        return reinterpret_cast<const jpeg::Pixel*>(first_ + y * stride_);
    return band_.data() + static_cast<std::ptrdiff_t>(y - bandFirst_) * width_;
}

bool RowSurface::Blit(const jpeg::SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
                      jpeg::Pixel* scratch, const jpeg::Pixel** rows) {
    if (source.left != 0 || source.top != 0 || source.width != width_ || source.height != height_ ||
        destWidth < 1 || destHeight < 1)
        return false;
    if (destWidth == width_ && destHeight == height_) {
        HoldRows(firstRow, firstRow + rowCount);
        for (int r = 0; r < rowCount; ++r)
            rows[r] = Row(firstRow + r);
        return true;
    }
    const int kx = jpeg::ShrinkFactor(width_, destWidth), ky = jpeg::ShrinkFactor(height_, destHeight);
    if (kx == 0 || ky == 0 || ky > 4)
        return false;
    // Each output row takes ky source rows: ky 2, firstRow 8 and rowCount 8 hold source rows 16 to
    // 32, clipped at the picture's height.
    HoldRows(firstRow * ky, std::min(height_, (firstRow + rowCount) * ky));
    jpeg::ShrinkBand([this](int y) { return Row(y); }, width_, height_, kx, ky, destWidth, firstRow, rowCount,
                     scratch);
    for (int r = 0; r < rowCount; ++r)
        rows[r] = scratch + static_cast<std::ptrdiff_t>(r) * destWidth;
    return true;
}
