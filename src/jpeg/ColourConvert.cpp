/*
 * Turns rows of 32-bit pixels into Y, Cb and Cr samples in 16-bit fixed point. ConvertPixels reads
 * which sample planes are present and picks the ConvertRows instance for that set. Each row then
 * passes through ConvertRow and ConvertSpan, so the checks for absent planes are settled at
 * compile time instead of per pixel.
 */
#include "jpeg/ColourConvert.h"

#include "jpeg/Prefetch.h"
#include "jpeg/TargetClones.h"

namespace jpeg {

namespace {

// Weights in 16-bit fixed point; each set sums to exactly 65536 (Y) or 0 (Cb, Cr).
struct Weights {
    std::int32_t r, g, b, offset;
};
constexpr std::int32_t kHalf = 1 << 15;
// The Y offset folds in both the level shift and kHalf for rounding. White gives (255 * 65536 +
// 32768 - 128 * 65536) >> 16 = 127, and black gives -128. The Cb and Cr weights sum to 0, so any
// grey stays at 0.
constexpr Weights kWeights[3] = {{19595, 38470, 7471, kHalf - (128 << 16)},
                                 {-11059, -21709, 32768, kHalf},
                                 {32768, -27439, -5329, kHalf}};

inline std::int16_t Sample(const Weights& w, std::int32_t r, std::int32_t g, std::int32_t b) {
    // The shift floors, so adding kHalf first rounds to the nearest integer, with halves going
    // upward.
    return static_cast<std::int16_t>((w.r * r + w.g * g + w.b * b + w.offset) >> 16);
}

// One row for the kinds whose bits are set in Kinds (1 Y, 2 Cb, 4 Cr).
template <int Kinds>
inline void ConvertSpan(const Pixel* pixels, int from, int to, std::int16_t* y, std::int16_t* cb, std::int16_t* cr) {
    for (int x = from; x < to; ++x) {
        const Pixel p = pixels[x];
        const auto r = static_cast<std::int32_t>((p >> 16) & 0xFF);
        const auto g = static_cast<std::int32_t>((p >> 8) & 0xFF);
        const auto b = static_cast<std::int32_t>(p & 0xFF);
        if constexpr ((Kinds & 1) != 0)
            y[x] = Sample(kWeights[0], r, g, b);
        if constexpr ((Kinds & 2) != 0)
            cb[x] = Sample(kWeights[1], r, g, b);
        if constexpr ((Kinds & 4) != 0)
            cr[x] = Sample(kWeights[2], r, g, b);
    }
}

template <int Kinds>
inline void ConvertRow(const Pixel* pixels, int width, std::int16_t* y, std::int16_t* cb, std::int16_t* cr) {
    // The row is handed to ConvertSpan in the [from, to) spans that SpansAhead gives.
    SpansAhead(pixels, width, sizeof(Pixel),
               [&](int from, int to) { ConvertSpan<Kinds>(pixels, from, to, y, cb, cr); });
}

template <int Kinds>
BZE_VECTOR_CLONES void ConvertRows(const Pixel* const* rows, int width, int rowCount, const SampleRows& samples,
                                   std::ptrdiff_t stride) {
    for (int row = 0; row < rowCount; ++row) {
        // row is converted to ptrdiff_t for the product with stride, so large planes do not
        // overflow int.
        const std::ptrdiff_t at = row * stride;
        // Planes outside Kinds get nullptr rather than an offset from their null entry.
        ConvertRow<Kinds>(rows[row], width, (Kinds & 1) != 0 ? samples[0] + at : nullptr,
                          (Kinds & 2) != 0 ? samples[1] + at : nullptr, (Kinds & 4) != 0 ? samples[2] + at : nullptr);
    }
}

} // namespace

void ConvertPixels(const Pixel* const* rows, int width, int rowCount, const SampleRows& samples,
                   std::ptrdiff_t sampleStride) {
    // For example, Y alone at one size and Cb with Cr at another come as two calls, with kinds 1
    // and 6. When every entry is null the switch reaches default and nothing is written.
    const int kinds = (samples[0] != nullptr ? 1 : 0) | (samples[1] != nullptr ? 2 : 0) | (samples[2] != nullptr ? 4 : 0);
    switch (kinds) {
    case 1: return ConvertRows<1>(rows, width, rowCount, samples, sampleStride);
    case 2: return ConvertRows<2>(rows, width, rowCount, samples, sampleStride);
    case 3: return ConvertRows<3>(rows, width, rowCount, samples, sampleStride);
    case 4: return ConvertRows<4>(rows, width, rowCount, samples, sampleStride);
    case 5: return ConvertRows<5>(rows, width, rowCount, samples, sampleStride);
    case 6: return ConvertRows<6>(rows, width, rowCount, samples, sampleStride);
    case 7: return ConvertRows<7>(rows, width, rowCount, samples, sampleStride);
    default: return;
    }
}

} // namespace jpeg
