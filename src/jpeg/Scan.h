#pragma once
// The one interleaved scan: blocks in unit order, transformed and quantised one row of units at a
// time as the picture is sampled (first pass, which keeps and counts the Huffman symbols), then
// entropy-coded from the kept symbols (second pass).
#include "jpeg/ByteSink.h"
#include "jpeg/Huffman.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace jpeg {

struct ScanComponent {
    const std::int16_t* plane = nullptr; // samples of the current row of units
    int stride = 0;                      // samples per row
    int h = 1, v = 1;
    int table = 0;                   // Huffman table (0 luminance, 1 chrominance)
    const float* divisors = nullptr; // 64, natural order
};

struct ScanLayout {
    std::vector<ScanComponent> components;
    int unitsAcross = 0; // minimum coded units per row
    int unitsDown = 0;
    std::size_t BlockCount() const;
};

struct SymbolCounts {
    std::array<SymbolFrequencies, 2> dc{};
    std::array<SymbolFrequencies, 2> ac{};
    std::uint64_t valueBits = 0; // magnitude bits that follow the codes
};

// The symbols of the scan, kept by the first pass for the second: per block the count of its
// symbols, the DC category, then the AC run/size symbols with run-of-16 and end-of-block; beside
// them the magnitude bits of the DC and of every AC symbol with a non-zero size.
class ScanSymbols {
public:
    explicit ScanSymbols(const ScanLayout& layout);

    // First pass over one row of units (the components' planes point at that row): transform,
    // quantise, keep and count the symbols.
    void TransformUnitRow(const ScanLayout& layout);
    const SymbolCounts& Counts() const { return counts_; }

    // Second pass: the entropy-coded data, stuffed, the last byte filled with 1-bits.
    void Encode(const ScanLayout& layout, const std::array<HuffmanCode, 2>& dc, const std::array<HuffmanCode, 2>& ac,
                ByteSink& out) const;

private:
    // Room for the most symbols any block can have; only the pages used are ever touched.
    std::unique_ptr<std::uint8_t[]> symbols_;
    std::unique_ptr<std::uint16_t[]> bits_;
    std::uint8_t* symbolEnd_;
    std::uint16_t* bitsEnd_;
    SymbolCounts counts_;
    std::array<int, 4> lastDc_{};
};

// The forward DCT and quantisation of one block (exposed for tests): 8 x 8 samples, rows `stride`
// apart, to 64 coefficients in natural order.
void ForwardDctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                        std::int16_t* coefficients);

} // namespace jpeg
