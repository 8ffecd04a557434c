#pragma once
// The drawing surface the encoder samples a picture from: it plays the part of a device context
// with block copy and halftone stretch. Adapters (for example over a QImage) live outside this library.
#include <cstddef>
#include <cstdint>

namespace jpeg {

// Pixels travel as 32-bit words 0xXXRRGGBB (bytes B, G, R, X in memory on little-endian machines).
using Pixel = std::uint32_t;

struct SourceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Gives rows [firstRow, firstRow + rowCount) of the source rectangle at destWidth x destHeight:
    // a straight copy when the sizes are equal, otherwise a smooth (halftone) stretch. rows[r]
    // points at the destWidth pixels of row firstRow + r, either in the surface's own memory or in
    // `scratch` (room for rowCount * destWidth pixels); they stay valid until the next call. Parts of
    // the rectangle outside the surface are black. Returns false when the surface has no pixels.
    virtual bool Blit(const SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
                      Pixel* scratch, const Pixel** rows) = 0;
};

} // namespace jpeg
