#pragma once
// Shrinking pixels by whole factors: each pixel the rounded mean of its box, as a decoder places
// the samples when it enlarges them again. Used by the drawing surfaces.
#include "jpeg/DrawingSurface.h"

namespace jpeg {

// The whole factor k that shrinks `from` pixels to `to` = ceil(from / k), or 0 when there is none.
int ShrinkFactor(int from, int to);

// `rowCount` rows of a shrink by kx x ky: sourceRows holds the rowCount * ky source rows (the last
// row repeated where a box runs over the bottom edge), each `sourceWidth` pixels; boxes running
// over the right edge repeat the last column. Writes rowCount rows of destWidth pixels to `out`.
void ShrinkRows(const Pixel* const* sourceRows, int sourceWidth, int kx, int ky, int destWidth, int rowCount,
                Pixel* out);

} // namespace jpeg
