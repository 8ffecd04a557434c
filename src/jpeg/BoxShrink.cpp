/*
 * Shrinks pixels by box means, one row at a time. ShrinkFactor finds a whole factor. ShrinkRows
 * averages each kx by ky box of the rows it is handed into one opaque pixel. For 2x2 it uses a
 * packed four-pixel path; every other case goes through a per-channel loop, which also finishes
 * the columns the fast path leaves.
 */
#include "jpeg/BoxShrink.h"

#include "jpeg/TargetClones.h"

#include <algorithm>
#include <cstddef>

namespace jpeg {

namespace {

// Rounded mean of four pixels, two channels per word: red and blue, then green.
inline Pixel Mean4(Pixel a, Pixel b, Pixel c, Pixel d) {
    // Red and blue are summed without meeting: four 8-bit values reach at most 1020, so each stays
    // in its half of the word. 0x20002 adds 2 to each for rounding, so reds 1, 2, 2, 2 give (7 +
    // 2) >> 2 = 2.
    const Pixel rb = (a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x20002;
    const Pixel g = ((a >> 8) & 0xFF) + ((b >> 8) & 0xFF) + ((c >> 8) & 0xFF) + ((d >> 8) & 0xFF) + 2;
    // Shifting g left by 6 and masking with 0xFF00 puts g / 4 in the green byte.
    return 0xFF000000u | ((rb >> 2) & 0xFF00FF) | ((g << 6) & 0xFF00);
}

} // namespace

int ShrinkFactor(int from, int to) {
    // k is ceil(from / to), and it is kept only if it shrinks exactly to `to`. For 100 to 34, k is
    // 3 and ceil(100 / 3) = 34, so 3 is returned. For 100 to 40, k is 3 but that also yields 34,
    // so the result is 0.
    const int k = (from + to - 1) / to;
    return (from + k - 1) / k == to ? k : 0;
}

BZE_VECTOR_CLONES
void ShrinkRows(const Pixel* const* sourceRows, int sourceWidth, int kx, int ky, int destWidth, int rowCount,
                Pixel* out) {
    const int n = kx * ky;
    for (int r = 0; r < rowCount; ++r) {
        Pixel* line = out + static_cast<std::ptrdiff_t>(r) * destWidth;
        const Pixel* const* box = sourceRows + static_cast<std::ptrdiff_t>(r) * ky;
        int x = 0;
        if (kx == 2 && ky == 2) {
            const Pixel* top = box[0];
            const Pixel* below = box[1];
            // The fast path covers only boxes that lie wholly inside the row. With sourceWidth 5
            // it stops at x 2, and the general loop finishes that column by repeating source
            // column 4.
            for (const int inside = sourceWidth / 2; x < inside; ++x)
                line[x] = Mean4(top[2 * x], top[2 * x + 1], below[2 * x], below[2 * x + 1]);
        }
        for (; x < destWidth; ++x) {
            int red = 0, green = 0, blue = 0;
            for (int j = 0; j < ky; ++j) {
                for (int i = 0; i < kx; ++i) {
                    const Pixel p = box[j][std::min(x * kx + i, sourceWidth - 1)];
                    red += static_cast<int>((p >> 16) & 0xFF);
                    green += static_cast<int>((p >> 8) & 0xFF);
                    blue += static_cast<int>(p & 0xFF);
                }
            }
            // Adding n / 2 rounds halves up: kx 3 and ky 1 with reds 1, 1, 2 give (4 + 1) / 3 = 1.
            line[x] = 0xFF000000u | static_cast<Pixel>((red + n / 2) / n) << 16 |
                      static_cast<Pixel>((green + n / 2) / n) << 8 | static_cast<Pixel>((blue + n / 2) / n);
        }
    }
}

} // namespace jpeg
