#pragma once
// A picture held as rows in memory (grey, RGB or 32-bit pixels) as the drawing surface the encoder
// samples. Rows are converted to pixels a band at a time, as the encoder asks for them, and kept
// for the next component of the same rows; a shrink by whole factors is a box mean. Only the whole
// picture can be taken.
#include "jpeg/DrawingSurface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

enum class RowFormat { Grey8, Rgb24, Pixel32 };

class RowSurface : public jpeg::DrawingSurface {
public:
    // `done`, when given, is told the rows before `row` are no longer needed (rows are asked for
    // in order, from top to bottom).
    using RowsDone = std::function<void(int row)>;
    RowSurface(const std::uint8_t* firstRow, std::ptrdiff_t stride, int width, int height, RowFormat format,
               RowsDone done = {});

    bool Blit(const jpeg::SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
              jpeg::Pixel* scratch, const jpeg::Pixel** rows) override;

private:
    // Rows [first, end) converted to pixels, kept until rows outside them are asked for.
    void HoldRows(int first, int end);
    // Row y as pixels (a row held, unless the rows are pixels already).
    const jpeg::Pixel* Row(int y) const;

    const std::uint8_t* first_;
    std::ptrdiff_t stride_;
    int width_, height_;
    RowFormat format_;
    RowsDone done_;
    std::vector<jpeg::Pixel> band_;
    int bandFirst_ = 0, bandCount_ = 0;
};
