#pragma once
// Baseline JPEG encoder (sequential DCT, Huffman coded, 8-bit samples, one interleaved scan) with a
// JFIF header. Calling order: optionally Quality, SetSamplingFrequencies and Comment; then SampleHDC,
// which samples the picture a row of units at a time and transforms it at once (the first pass:
// no whole-picture planes are kept, only the symbols of the scan); then SaveFile, which fits the
// Huffman tables to those symbols and writes the file. Failures are raised as JpegError (number 1
// for the encoder's own errors).
#include "jpeg/DrawingSurface.h"
#include "jpeg/JpegError.h"
#include "jpeg/JpegTables.h"
#include "jpeg/Scan.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jpeg {

class cJpeg {
public:
    cJpeg();
    ~cJpeg();
    cJpeg(const cJpeg&) = delete;
    cJpeg& operator=(const cJpeg&) = delete;

    // 1..100; other values are ignored. Rebuilds quantisation tables 0 and 1.
    void Quality(int quality);
    int Quality() const { return quality_; }

    // Factors 1..4, each dividing the largest of its direction, at most 10 blocks per unit; other
    // layouts raise "Invalid Sampling Value" and leave the layout as it was. H2, V2, H3 and V3 all 0
    // make a greyscale picture (one component, 1 x 1).
    void SetSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3);

    // Takes width x height pixels at (left, top) of the surface and transforms them, one row of
    // units at a time, into the symbols of the scan (the first pass of the encoding). Nothing is
    // kept when the surface gives no pixels or the size cannot be encoded. A later change of the
    // layout or of the quality drops what was sampled.
    void SampleHDC(DrawingSurface& hdc, int width, int height, int left, int top);

    // Bytes written into a comment segment as they are (at most 65533, the room of one segment).
    void Comment(const std::string& text);
    const std::string& Comment() const { return comment_; }

    // 0 written, 1 empty file name, 2 the file already exists (it is never overwritten).
    int SaveFile(const std::string& fileName);

private:
    struct ComponentInfo {
        int id = 0;       // component index + 1
        int h = 1, v = 1; // sampling factors
        int tq = 0;       // quantisation table number
        int width = 0;    // plane size: the picture's blocks padded to whole units
        int height = 0;
    };
    struct QuantTable {
        std::array<std::uint16_t, 64> values{}; // zigzag order
        std::array<float, 64> divisors{};       // zigzag order, DCT scale folded in
    };

    // Sampling: the picture through the surface into level-shifted samples, transformed as it goes.
    bool SamplePlanes(DrawingSurface& hdc, const SourceRect& source);
    ScanLayout Layout() const;
    // Quantisation tables from the base tables and the quality.
    void BuildQuantTables();
    // The whole file in memory.
    ByteSink Encode() const;
    bool HasPicture() const;

    std::array<std::uint8_t, 64> zigzag_{}; // natural position -> zigzag index
    std::array<double, 8> dctScale_{};      // AAN scale factors c(k)
    std::array<QuantTable, 4> quant_{};
    int quality_ = 0;
    std::string comment_;
    std::vector<ComponentInfo> components_;
    std::array<std::array<float, 64>, 2> divisors_{}; // natural order, as the scan uses them
    std::unique_ptr<ScanSymbols> scan_;               // the sampled picture's symbols
    int hmax_ = 1, vmax_ = 1;
    int width_ = 0, height_ = 0;
    int precision_ = 0;
};

} // namespace jpeg
