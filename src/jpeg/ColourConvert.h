#pragma once
// Pixels to level-shifted samples (centred on 0) of one component.
#include "jpeg/DrawingSurface.h"

#include <cstddef>
#include <cstdint>

namespace jpeg {

enum class SampleKind { Luminance, BlueDifference, RedDifference };

// Weights (R, G, B, offset): Y (0.299, 0.587, 0.114, -128); Cb (-0.16874, -0.33126, 0.5, 0);
// Cr (0.5, -0.41869, -0.08131, 0); each sample rounded to the nearest integer.
void ConvertPixels(const Pixel* const* rows, int width, int rowCount, SampleKind kind, std::int16_t* samples,
                   std::ptrdiff_t sampleStride);

} // namespace jpeg
