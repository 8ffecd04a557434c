#include "jpeg/Huffman.h"

#include "jpeg/JpegError.h"

namespace jpeg {

namespace {

constexpr int kSymbols = 257;
// The merge may make codes as long as there are symbols; very skewed counts in a very large
// picture can pass 32 bits, so the lengths are counted up to that before they are limited to 16.
constexpr int kMergeLimit = kSymbols - 1;

// The symbol with the least non-zero frequency, the largest such symbol on a tie; -1 when none.
int LeastFrequent(const SymbolFrequencies& freq, int except) {
    int found = -1;
    std::uint64_t least = 0;
    for (int i = 0; i < kSymbols; ++i) {
        const std::uint64_t f = freq[static_cast<std::size_t>(i)];
        if (f != 0 && i != except && (found < 0 || f <= least)) {
            least = f;
            found = i;
        }
    }
    return found;
}

// Lengthens every code in the chain that starts at `symbol`; returns the chain's last symbol.
int LengthenChain(std::array<int, kSymbols>& codeSize, const std::array<int, kSymbols>& others, int symbol) {
    for (;;) {
        ++codeSize[static_cast<std::size_t>(symbol)];
        const int next = others[static_cast<std::size_t>(symbol)];
        if (next < 0)
            return symbol;
        symbol = next;
    }
}

} // namespace

HuffmanTable OptimalTable(const SymbolFrequencies& frequencies) {
    SymbolFrequencies freq = frequencies;
    freq[256] = 1; // the reserved symbol
    std::array<int, kSymbols> codeSize{};
    std::array<int, kSymbols> others;
    others.fill(-1);

    // Merge the two least frequent trees until one is left.
    for (;;) {
        const int v1 = LeastFrequent(freq, -1);
        const int v2 = LeastFrequent(freq, v1);
        if (v2 < 0)
            break;
        freq[static_cast<std::size_t>(v1)] += freq[static_cast<std::size_t>(v2)];
        freq[static_cast<std::size_t>(v2)] = 0;
        const int tail = LengthenChain(codeSize, others, v1);
        others[static_cast<std::size_t>(tail)] = v2;
        LengthenChain(codeSize, others, v2);
    }

    std::array<int, kMergeLimit + 1> bits{};
    for (int size : codeSize) {
        if (size > 0)
            ++bits[static_cast<std::size_t>(size)];
    }
    // Limit the lengths to 16 (K.3): move pairs of long codes up, splitting a shorter code.
    for (int i = kMergeLimit; i > 16; --i) {
        while (bits[static_cast<std::size_t>(i)] > 0) {
            int j = i - 2;
            while (bits[static_cast<std::size_t>(j)] == 0)
                --j;
            bits[static_cast<std::size_t>(i)] -= 2;
            bits[static_cast<std::size_t>(i - 1)] += 1;
            bits[static_cast<std::size_t>(j + 1)] += 2;
            bits[static_cast<std::size_t>(j)] -= 1;
        }
    }
    // Drop the reserved symbol's code, which is one of the longest.
    int longest = 16;
    while (bits[static_cast<std::size_t>(longest)] == 0)
        --longest;
    --bits[static_cast<std::size_t>(longest)];

    HuffmanTable table;
    for (int i = 1; i <= 16; ++i)
        table.bits[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(bits[static_cast<std::size_t>(i)]);
    // Symbols by code length, then by value (the reserved symbol 256 is never listed).
    for (int size = 1; size <= kMergeLimit; ++size)
        for (int symbol = 0; symbol < 256; ++symbol)
            if (codeSize[static_cast<std::size_t>(symbol)] == size)
                table.values.push_back(static_cast<std::uint8_t>(symbol));
    return table;
}

HuffmanCode MakeCodes(const HuffmanTable& table) {
    HuffmanCode result;
    std::size_t k = 0;
    std::uint32_t code = 0;
    for (int size = 1; size <= 16; ++size) {
        for (int n = 0; n < table.bits[static_cast<std::size_t>(size)]; ++n, ++k) {
            if (k >= table.values.size())
                throw JpegError(kEncoderError, "Bad Huffman Table");
            const std::uint8_t symbol = table.values[k];
            if (result.size[symbol] != 0)
                throw JpegError(kEncoderError, "Bad Huffman Table");
            result.code[symbol] = code++;
            result.size[symbol] = static_cast<std::uint8_t>(size);
        }
        // A code space overrun, or an all-ones code, makes the table unusable.
        if (code >= (1u << size))
            throw JpegError(kEncoderError, "Bad Huffman Table");
        code <<= 1;
    }
    if (k != table.values.size())
        throw JpegError(kEncoderError, "Bad Huffman Table");
    return result;
}

} // namespace jpeg
