#include "jpeg/ColourConvert.h"

#include "jpeg/TargetClones.h"

namespace jpeg {

namespace {

// Weights in 16-bit fixed point; each set sums to exactly 65536 (Y) or 0 (Cb, Cr).
struct Weights {
    std::int32_t r, g, b, offset;
};
constexpr std::int32_t kHalf = 1 << 15;
constexpr Weights kLuminance{19595, 38470, 7471, kHalf - (128 << 16)};
constexpr Weights kBlueDifference{-11059, -21709, 32768, kHalf};
constexpr Weights kRedDifference{32768, -27439, -5329, kHalf};

inline void ConvertRow(const Pixel* pixels, int width, Weights w, std::int16_t* samples) {
    for (int x = 0; x < width; ++x) {
        const Pixel p = pixels[x];
        const auto r = static_cast<std::int32_t>((p >> 16) & 0xFF);
        const auto g = static_cast<std::int32_t>((p >> 8) & 0xFF);
        const auto b = static_cast<std::int32_t>(p & 0xFF);
        samples[x] = static_cast<std::int16_t>((w.r * r + w.g * g + w.b * b + w.offset) >> 16);
    }
}

} // namespace

BZE_VECTOR_CLONES
void ConvertPixels(const Pixel* const* rows, int width, int rowCount, SampleKind kind, std::int16_t* samples,
                   std::ptrdiff_t sampleStride) {
    const Weights w = kind == SampleKind::Luminance        ? kLuminance
                      : kind == SampleKind::BlueDifference ? kBlueDifference
                                                           : kRedDifference;
    for (int y = 0; y < rowCount; ++y)
        ConvertRow(rows[y], width, w, samples + y * sampleStride);
}

} // namespace jpeg
