#pragma once
// Shrinking pixels by whole factors: each pixel the rounded mean of its box, as a decoder places
// the samples when it enlarges them again. Used by the drawing surfaces.
#include "jpeg/DrawingSurface.h"

#include <cstddef>

namespace jpeg {

// The whole factor k that shrinks `from` pixels to `to` = ceil(from / k), or 0 when there is none.
int ShrinkFactor(int from, int to);

// `rowCount` rows of a shrink by kx x ky: sourceRows holds the rowCount * ky source rows (the last
// row repeated where a box runs over the bottom edge), each `sourceWidth` pixels; boxes running
// over the right edge repeat the last column. Writes rowCount rows of destWidth pixels to `out`.
void ShrinkRows(const Pixel* const* sourceRows, int sourceWidth, int kx, int ky, int destWidth, int rowCount,
                Pixel* out);

// Rows [firstRow, firstRow + rowCount) of the shrink of a picture `sourceWidth` x `sourceHeight` by
// kx x ky (ky at most 4) whose row y is rowAt(y).
template <class RowAt>
void ShrinkBand(RowAt rowAt, int sourceWidth, int sourceHeight, int kx, int ky, int destWidth, int firstRow,
                int rowCount, Pixel* out) {
    constexpr int kRowsAtOnce = 32;
    const Pixel* sourceRows[kRowsAtOnce * 4];
    for (int done = 0; done < rowCount; done += kRowsAtOnce) {
        const int count = rowCount - done < kRowsAtOnce ? rowCount - done : kRowsAtOnce;
        for (int i = 0; i < count * ky; ++i) {
            const int y = (firstRow + done) * ky + i;
            sourceRows[i] = rowAt(y < sourceHeight ? y : sourceHeight - 1);
        }
        ShrinkRows(sourceRows, sourceWidth, kx, ky, destWidth, count, out + static_cast<std::ptrdiff_t>(done) * destWidth);
    }
}

} // namespace jpeg
