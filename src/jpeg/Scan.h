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

// The symbols of the scan, kept by the first pass for the second, one 32-bit item each in scan
// order: the symbol with its table (DC 0, AC 0, DC 1, AC 1: 256 symbols each) in the low 10 bits,
// its magnitude bits above them. A block is its DC category, then its AC run/size symbols with
// run-of-16 and end-of-block.
class ScanSymbols {
public:
    explicit ScanSymbols(const ScanLayout& layout);

    // First pass over one row of units (the components' planes point at that row): transform,
    // quantise, keep and count the symbols.
    void TransformUnitRow(const ScanLayout& layout);
    SymbolCounts Counts() const;

    // Second pass: the entropy-coded data, stuffed, the last byte filled with 1-bits.
    void Encode(const std::array<HuffmanCode, 2>& dc, const std::array<HuffmanCode, 2>& ac, ByteSink& out) const;

private:
    struct FreeItems {
        void operator()(std::uint32_t* items) const;
    };
    // Room for the most symbols any block can have (64); only the pages used are ever touched.
    std::unique_ptr<std::uint32_t[], FreeItems> items_;
    std::uint32_t* end_;
    std::array<std::uint64_t, 4 * 256> frequencies_{}; // per table and symbol
    std::array<int, 4> lastDc_{};
};

// The forward DCT and quantisation of one block (exposed for tests): 8 x 8 samples, rows `stride`
// apart, to 64 coefficients in natural order.
void ForwardDctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                        std::int16_t* coefficients);

} // namespace jpeg
