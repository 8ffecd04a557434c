#include "jpeg/Huffman.h"

#include "jpeg/JpegError.h"

#include <algorithm>
#include <utility>

namespace jpeg {

namespace {

constexpr int kSymbols = 257;
// The merge may make codes as long as there are symbols; very skewed counts in a very large
// picture can pass 32 bits, so the lengths are counted up to that before they are limited to 16.
constexpr int kMergeLimit = kSymbols - 1;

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
    std::array<int, kSymbols> codeSize{};
    std::array<int, kSymbols> others;
    others.fill(-1);

    // Merge the two least frequent trees until one is left. A tree is named by one of its symbols;
    // of equal frequencies the larger symbol counts as the less frequent.
    using Tree = std::pair<std::uint64_t, int>; // frequency, symbol
    const auto later = [](const Tree& a, const Tree& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    std::vector<Tree> heap;
    heap.reserve(kSymbols);
    for (int i = 0; i < 256; ++i)
        if (frequencies[static_cast<std::size_t>(i)] != 0)
            heap.emplace_back(frequencies[static_cast<std::size_t>(i)], i);
    heap.emplace_back(1, 256); // the reserved symbol
    std::make_heap(heap.begin(), heap.end(), later);
    while (heap.size() > 1) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Tree v1 = heap.back();
        heap.pop_back();
        std::pop_heap(heap.begin(), heap.end(), later);
        const Tree v2 = heap.back();
        heap.back() = {v1.first + v2.first, v1.second};
        std::push_heap(heap.begin(), heap.end(), later);
        const int tail = LengthenChain(codeSize, others, v1.second);
        others[static_cast<std::size_t>(tail)] = v2.second;
        LengthenChain(codeSize, others, v2.second);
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
    for (int symbol = 0; symbol < 256; ++symbol)
        if (codeSize[static_cast<std::size_t>(symbol)] != 0)
            table.values.push_back(static_cast<std::uint8_t>(symbol));
    std::stable_sort(table.values.begin(), table.values.end(), [&](std::uint8_t a, std::uint8_t b) {
        return codeSize[a] < codeSize[b];
    });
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
