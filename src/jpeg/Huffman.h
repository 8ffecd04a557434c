#pragma once
// Huffman tables fitted to the symbol counts of one picture, and the codes generated from them.
#include <array>
#include <cstdint>
#include <vector>

namespace jpeg {

// Symbol counts of one table; index 256 is left for the reserved symbol of the length procedure.
using SymbolFrequencies = std::array<std::uint64_t, 257>;

// A table as the DHT segment carries it: the count of codes of each length 1..16 and the symbols
// in order of code length.
struct HuffmanTable {
    std::array<std::uint8_t, 17> bits{}; // bits[1..16]
    std::vector<std::uint8_t> values;
};

// Code and code length per symbol (length 0: the symbol has no code).
struct HuffmanCode {
    std::array<std::uint32_t, 256> code{};
    std::array<std::uint8_t, 256> size{};
};

// Code lengths by the procedure of the standard's Annex K.2: a reserved symbol keeps any code from
// being all ones, lengths may grow past 16 during the merge and are then limited to 16.
HuffmanTable OptimalTable(const SymbolFrequencies& frequencies);

// Codes by the canonical procedure (Annex C). Raises "Bad Huffman Table" for an inconsistent table.
HuffmanCode MakeCodes(const HuffmanTable& table);

} // namespace jpeg
