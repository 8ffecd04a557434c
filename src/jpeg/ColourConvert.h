#pragma once
// Pixels to level-shifted samples (centred on 0) of the components that share one size.
#include "jpeg/DrawingSurface.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace jpeg {

// Samples per component kind (Y, Cb, Cr); a null entry is a component not made at this size.
using SampleRows = std::array<std::int16_t*, 3>;

// Weights (R, G, B, offset): Y (0.299, 0.587, 0.114, -128); Cb (-0.16874, -0.33126, 0.5, 0);
// Cr (0.5, -0.41869, -0.08131, 0); each sample rounded to the nearest integer. Every pixel is read
// once for all the components asked for; their rows lie `sampleStride` apart.
void ConvertPixels(const Pixel* const* rows, int width, int rowCount, const SampleRows& samples,
                   std::ptrdiff_t sampleStride);

} // namespace jpeg
