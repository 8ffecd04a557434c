#pragma once
// The one interleaved scan: blocks in unit order, transformed and quantised once (first pass, which
// also counts the Huffman symbols), then entropy-coded from the kept coefficients (second pass).
#include "jpeg/ByteSink.h"
#include "jpeg/Huffman.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace jpeg {

struct ScanComponent {
    const std::int16_t* plane = nullptr;
    int stride = 0; // samples per plane row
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

// The quantised coefficients of every block in scan order, kept compact: per block a mask of the
// coefficients it keeps (bit k for zigzag index k; bit 0, the DC, is always set) and, in `values`,
// those coefficients one after the other in zigzag order.
struct Coefficients {
    std::unique_ptr<std::uint64_t[]> kept;
    std::unique_ptr<std::int16_t[]> values;
};

// First pass: transform, quantise and count. `counts` must start zeroed.
Coefficients TransformScan(const ScanLayout& layout, SymbolCounts& counts);

// Second pass: the entropy-coded data of the scan, stuffed, the last byte filled with 1-bits.
void EncodeScan(const ScanLayout& layout, const Coefficients& coefficients,
                const std::array<HuffmanCode, 2>& dc, const std::array<HuffmanCode, 2>& ac, ByteSink& out);

// The forward DCT and quantisation of one block (exposed for tests): 8 x 8 samples, rows `stride`
// apart, to 64 coefficients in natural order.
void ForwardDctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                        std::int16_t* coefficients);

} // namespace jpeg
