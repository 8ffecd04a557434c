#include "jpeg/Scan.h"

#include "jpeg/JpegTables.h"
#include "jpeg/TargetClones.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#define BZE_INLINE inline __attribute__((always_inline))

// Vector arguments and results of the inlined helpers never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace jpeg {

namespace {

// Vectors of the rows of `Blocks` blocks side by side: 8 lanes per block.
template <int Blocks> struct Lanes;
template <> struct Lanes<1> {
    using F = float __attribute__((vector_size(32)));
    using I = std::int32_t __attribute__((vector_size(32)));
    using S = std::int16_t __attribute__((vector_size(16)));
};
template <> struct Lanes<2> {
    using F = float __attribute__((vector_size(64)));
    using I = std::int32_t __attribute__((vector_size(64)));
    using S = std::int16_t __attribute__((vector_size(32)));
};

// --- DCT: eight lanes per block, so one pass over eight vectors transforms eight rows (or
// columns) of every block at once.

// The shuffles of the transpose, within each block's eight lanes: lanes 0..7 of the first vector
// and 8..15 of the second (for two blocks, the second block's lanes follow at 8 and 24).
template <int Blocks> struct TransposeMasks;
template <> struct TransposeMasks<1> {
    using I = Lanes<1>::I;
    static constexpr I lo = {0, 8, 1, 9, 4, 12, 5, 13}, hi = {2, 10, 3, 11, 6, 14, 7, 15};
    static constexpr I lo2 = {0, 1, 8, 9, 4, 5, 12, 13}, hi2 = {2, 3, 10, 11, 6, 7, 14, 15};
    static constexpr I lo4 = {0, 1, 2, 3, 8, 9, 10, 11}, hi4 = {4, 5, 6, 7, 12, 13, 14, 15};
};
template <> struct TransposeMasks<2> {
    using I = Lanes<2>::I;
    static constexpr I lo = {0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29};
    static constexpr I hi = {2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31};
    static constexpr I lo2 = {0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29};
    static constexpr I hi2 = {2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31};
    static constexpr I lo4 = {0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27};
    static constexpr I hi4 = {4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31};
};

template <int Blocks> BZE_INLINE void Transpose(typename Lanes<Blocks>::F (&r)[8]) {
    using F = typename Lanes<Blocks>::F;
    using M = TransposeMasks<Blocks>;
    constexpr auto lo = M::lo, hi = M::hi, lo2 = M::lo2, hi2 = M::hi2, lo4 = M::lo4, hi4 = M::hi4;
    F t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shuffle(r[i], r[i + 1], lo);
        t[i + 1] = __builtin_shuffle(r[i], r[i + 1], hi);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shuffle(t[i], t[i + 2], lo2);
        u[i + 1] = __builtin_shuffle(t[i], t[i + 2], hi2);
        u[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], lo2);
        u[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], hi2);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = __builtin_shuffle(u[i], u[i + 4], lo4);
        r[i + 4] = __builtin_shuffle(u[i], u[i + 4], hi4);
    }
}

// One-dimensional AAN flow graph across the eight vectors; outputs are scaled by the AAN factors,
// which the quantisation divisors undo.
template <class F> BZE_INLINE void Aan(F (&d)[8]) {
    const F t0 = d[0] + d[7], t7 = d[0] - d[7];
    const F t1 = d[1] + d[6], t6 = d[1] - d[6];
    const F t2 = d[2] + d[5], t5 = d[2] - d[5];
    const F t3 = d[3] + d[4], t4 = d[3] - d[4];

    // Even part.
    const F e10 = t0 + t3, e13 = t0 - t3;
    const F e11 = t1 + t2, e12 = t1 - t2;
    d[0] = e10 + e11;
    d[4] = e10 - e11;
    const F z1 = (e12 + e13) * 0.707106781f;
    d[2] = e13 + z1;
    d[6] = e13 - z1;

    // Odd part.
    const F o10 = t4 + t5, o11 = t5 + t6, o12 = t6 + t7;
    const F z5 = (o10 - o12) * 0.382683433f;
    const F z2 = o10 * 0.541196100f + z5;
    const F z4 = o12 * 1.306562965f + z5;
    const F z3 = o11 * 0.707106781f;
    const F z11 = t7 + z3, z13 = t7 - z3;
    d[5] = z13 + z2;
    d[3] = z13 - z2;
    d[1] = z11 + z4;
    d[7] = z11 - z4;
}

// One block for the transform: its samples (rows `stride` apart), its divisors and where its 64
// coefficients go, in natural order.
struct DctBlock {
    const std::int16_t* samples;
    std::ptrdiff_t stride;
    const float* divisors;
    std::int16_t* out;
};

// Row i of every block side by side: eight samples, or eight divisors, of each.
template <int Blocks> BZE_INLINE typename Lanes<Blocks>::S SampleRow(const DctBlock (&blocks)[Blocks], int i) {
    Lanes<1>::S row[Blocks];
    for (int b = 0; b < Blocks; ++b) {
        std::memcpy(&row[b], blocks[b].samples + i * blocks[b].stride, sizeof row[b]);
        // The blocks of the next units lie further along the same rows.
        __builtin_prefetch(blocks[b].samples + i * blocks[b].stride + 64);
    }
    if constexpr (Blocks == 1)
        return row[0];
    else
        return __builtin_shufflevector(row[0], row[1], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <int Blocks> BZE_INLINE typename Lanes<Blocks>::F DivisorRow(const DctBlock (&blocks)[Blocks], int i) {
    Lanes<1>::F row[Blocks];
    for (int b = 0; b < Blocks; ++b)
        std::memcpy(&row[b], blocks[b].divisors + i * 8, sizeof row[b]);
    if constexpr (Blocks == 1)
        return row[0];
    else
        return __builtin_shufflevector(row[0], row[1], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <int Blocks>
BZE_INLINE void StoreRow(const DctBlock (&blocks)[Blocks], int i, const typename Lanes<Blocks>::S& row) {
    if constexpr (Blocks == 1) {
        std::memcpy(blocks[0].out + i * 8, &row, sizeof row);
    } else {
        const Lanes<1>::S first = __builtin_shufflevector(row, row, 0, 1, 2, 3, 4, 5, 6, 7);
        const Lanes<1>::S second = __builtin_shufflevector(row, row, 8, 9, 10, 11, 12, 13, 14, 15);
        std::memcpy(blocks[0].out + i * 8, &first, sizeof first);
        std::memcpy(blocks[1].out + i * 8, &second, sizeof second);
    }
}

// Rows, then columns; each coefficient times its divisor, rounded to the nearest integer (halves
// to even: adding and taking away 1.5 * 2^23 leaves the rounded value for |x| < 2^22).
template <int Blocks> BZE_INLINE void DctQuantise(const DctBlock (&blocks)[Blocks]) {
    using L = Lanes<Blocks>;
    typename L::F r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = __builtin_convertvector(SampleRow(blocks, i), typename L::F);
    Transpose<Blocks>(r);
    Aan(r);
    Transpose<Blocks>(r);
    Aan(r);
    const float magic = 12582912.0f;
    for (int i = 0; i < 8; ++i) {
        const typename L::F rounded = (r[i] * DivisorRow(blocks, i) + magic) - magic;
        StoreRow(blocks, i,
                 __builtin_convertvector(__builtin_convertvector(rounded, typename L::I), typename L::S));
    }
}

// --- Non-zero coefficients in zigzag order.

constexpr std::array<std::uint8_t, 64> kZigzag = MakeZigzag();

constexpr std::array<std::uint8_t, 64> NaturalOrder() {
    std::array<std::uint8_t, 64> natural{};
    for (std::size_t n = 0; n < 64; ++n)
        natural[kZigzag[n]] = static_cast<std::uint8_t>(n);
    return natural;
}
constexpr std::array<std::uint8_t, 64> kNaturalOf = NaturalOrder();

// For row r and the byte of its non-zero columns, the same coefficients as zigzag bits.
using ZigzagBits = std::array<std::array<std::uint64_t, 256>, 8>;
constexpr ZigzagBits MakeZigzagBits() {
    ZigzagBits bits{};
    for (std::size_t row = 0; row < 8; ++row)
        for (std::size_t byte = 0; byte < 256; ++byte)
            for (std::size_t column = 0; column < 8; ++column)
                if ((byte >> column) & 1)
                    bits[row][byte] |= std::uint64_t{1} << kZigzag[row * 8 + column];
    return bits;
}
constexpr ZigzagBits kZigzagBits = MakeZigzagBits();

// Bit n set for each non-zero coefficient at natural position n.
BZE_INLINE std::uint64_t NaturalNonZero(const std::int16_t* natural) {
#if defined(__SSE2__)
    std::uint64_t mask = 0;
    for (int pair = 0; pair < 4; ++pair) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(natural + pair * 16));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(natural + pair * 16 + 8));
        // Saturating to bytes keeps zero and non-zero apart.
        const __m128i zero = _mm_cmpeq_epi8(_mm_packs_epi16(a, b), _mm_setzero_si128());
        mask |= static_cast<std::uint64_t>(~_mm_movemask_epi8(zero) & 0xFFFF) << (pair * 16);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int n = 0; n < 64; ++n)
        mask |= static_cast<std::uint64_t>(natural[n] != 0) << n;
    return mask;
#endif
}

BZE_INLINE std::uint64_t ZigzagNonZero(std::uint64_t natural) {
    std::uint64_t zigzag = 0;
    for (std::size_t row = 0; row < 8; ++row)
        zigzag |= kZigzagBits[row][(natural >> (8 * row)) & 0xFF];
    return zigzag;
}

BZE_INLINE int Magnitude(int value) {
    return std::bit_width(static_cast<unsigned>(value < 0 ? -value : value));
}

// Magnitude bits of a value of the given size: the value itself, or value - 1 when negative.
BZE_INLINE std::uint32_t ValueBits(int value, int size) {
    return static_cast<std::uint32_t>(value + (value >> 31)) & ((1u << size) - 1);
}

// An item holds its table and symbol in the low bits, the magnitude bits above them.
constexpr int kItemSymbolBits = 10;

// Keeps and counts the block's symbols: the DC difference category, then AC run/size symbols with
// run-of-16 and end-of-block, each with its table (`dcTable`, and the AC table after it) and
// magnitude bits.
BZE_INLINE std::uint32_t* KeepSymbols(const std::int16_t* natural, std::uint64_t nonZero, int& lastDc,
                                      std::uint32_t dcTable, std::uint64_t* frequencies, std::uint32_t* items) {
    const int diff = natural[0] - lastDc;
    lastDc = natural[0];
    const int dcSize = Magnitude(diff);
    const std::uint32_t dcSymbol = dcTable << 8 | static_cast<std::uint32_t>(dcSize);
    *items++ = dcSymbol | ValueBits(diff, dcSize) << kItemSymbolBits;
    ++frequencies[dcSymbol];
    const std::uint32_t ac = (dcTable + 1) << 8;
    int previous = 0;
    for (std::uint64_t m = nonZero & ~std::uint64_t{1}; m != 0; m &= m - 1) {
        const int k = std::countr_zero(m);
        int run = k - previous - 1;
        for (; run > 15; run -= 16) {
            *items++ = ac | 0xF0;
            ++frequencies[ac | 0xF0];
        }
        const int value = natural[kNaturalOf[static_cast<std::size_t>(k)]];
        const int size = Magnitude(value);
        const std::uint32_t symbol = ac | static_cast<std::uint32_t>(run << 4 | size);
        *items++ = symbol | ValueBits(value, size) << kItemSymbolBits;
        ++frequencies[symbol];
        previous = k;
    }
    if (previous != 63) {
        *items++ = ac;
        ++frequencies[ac];
    }
    return items;
}

// One unit's blocks: which component each belongs to and where it lies in the unit.
struct UnitBlock {
    int component;
    std::ptrdiff_t offset;
};

std::vector<UnitBlock> UnitBlocks(const ScanLayout& layout) {
    std::vector<UnitBlock> blocks;
    for (std::size_t ci = 0; ci < layout.components.size(); ++ci) {
        const ScanComponent& c = layout.components[ci];
        for (int v = 0; v < c.v; ++v)
            for (int h = 0; h < c.h; ++h)
                blocks.push_back(
                    {static_cast<int>(ci), static_cast<std::ptrdiff_t>(v) * 8 * c.stride + h * 8});
    }
    return blocks;
}

// The first pass over a row of units, `Blocks` blocks at a time through the transform.
template <int Blocks>
BZE_INLINE std::uint32_t* TransformBlocks(const ScanLayout& layout, const std::vector<UnitBlock>& unit,
                                          std::array<int, 4>& lastDcKept, std::uint64_t* frequencies,
                                          std::uint32_t* items) {
    std::array<int, 4> lastDc = lastDcKept; // a local, which the items written cannot alias
    alignas(64) std::int16_t natural[Blocks][64];
    const std::size_t total = unit.size() * static_cast<std::size_t>(layout.unitsAcross);
    // Blocks in scan order: unit `ux`, block `at` of the unit.
    std::size_t at = 0;
    std::ptrdiff_t ux = 0;
    const auto next = [&](std::int16_t* out, int& component) {
        const UnitBlock& b = unit[at];
        const ScanComponent& c = layout.components[static_cast<std::size_t>(b.component)];
        component = b.component;
        const DctBlock block{c.plane + ux * c.h * 8 + b.offset, c.stride, c.divisors, out};
        if (++at == unit.size()) {
            at = 0;
            ++ux;
        }
        return block;
    };
    const auto keep = [&](const std::int16_t* coefficients, int component) {
        const ScanComponent& c = layout.components[static_cast<std::size_t>(component)];
        items = KeepSymbols(coefficients, ZigzagNonZero(NaturalNonZero(coefficients)),
                            lastDc[static_cast<std::size_t>(component)], static_cast<std::uint32_t>(2 * c.table),
                            frequencies, items);
    };
    std::size_t done = 0;
    for (; done + Blocks <= total; done += Blocks) {
        DctBlock blocks[Blocks];
        int components[Blocks];
        for (int k = 0; k < Blocks; ++k)
            blocks[k] = next(natural[k], components[k]);
        DctQuantise<Blocks>(blocks);
        for (int k = 0; k < Blocks; ++k)
            keep(natural[k], components[k]);
    }
    for (; done < total; ++done) {
        int component = 0;
        const DctBlock blocks[1] = {next(natural[0], component)};
        DctQuantise<1>(blocks);
        keep(natural[0], component);
    }
    lastDcKept = lastDc;
    return items;
}

BZE_VECTOR_CLONES
std::uint32_t* TransformRow(const ScanLayout& layout, const std::vector<UnitBlock>& unit, std::array<int, 4>& lastDc,
                            std::uint64_t* frequencies, std::uint32_t* items) {
    return TransformBlocks<1>(layout, unit, lastDc, frequencies, items);
}

#if BZE_HAS_WIDE_CLONE
// With 512-bit vectors two blocks go through the transform together.
BZE_WIDE_TARGET
std::uint32_t* TransformRowWide(const ScanLayout& layout, const std::vector<UnitBlock>& unit,
                                std::array<int, 4>& lastDc, std::uint64_t* frequencies, std::uint32_t* items) {
    return TransformBlocks<2>(layout, unit, lastDc, frequencies, items);
}
#endif

// --- Bit writer: a 64-bit accumulator; full words go out big-endian with a 00 after every FF.

class BitWriter {
public:
    explicit BitWriter(ByteSink& sink) : sink_(sink), cursor_(sink.Cursor()), limit_(sink.Limit()) {}

    // Appends the low `count` bits of `bits` (count <= 32, no bits above them).
    BZE_INLINE void Put(std::uint32_t bits, int count) {
        if (count < free_) {
            acc_ = (acc_ << count) | bits;
            free_ -= count;
            return;
        }
        count -= free_;
        Emit((acc_ << free_) | (bits >> count));
        acc_ = bits; // the bits already sent are shifted out before the next word is full
        free_ = 64 - count;
    }

    // Fills the last byte with 1-bits and hands the remaining bytes to the sink.
    void Finish() {
        const int used = 64 - free_;
        if (const int pad = (8 - used % 8) % 8; pad != 0)
            Put((1u << pad) - 1, pad);
        if (free_ < 64) {
            Reserve();
            const std::uint64_t word = acc_ << free_;
            for (int i = 0; i < (64 - free_) / 8; ++i)
                StuffedByte(static_cast<std::uint8_t>(word >> (56 - 8 * i)));
        }
        sink_.SetCursor(cursor_);
    }

private:
    BZE_INLINE void Emit(std::uint64_t word) {
        Reserve();
        const std::uint64_t inverted = ~word;
        const bool hasFF = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!hasFF) {
            const std::uint64_t bigEndian = __builtin_bswap64(word);
            std::memcpy(cursor_, &bigEndian, 8);
            cursor_ += 8;
        } else {
            for (int i = 0; i < 8; ++i)
                StuffedByte(static_cast<std::uint8_t>(word >> (56 - 8 * i)));
        }
    }
    BZE_INLINE void StuffedByte(std::uint8_t byte) {
        *cursor_++ = byte;
        if (byte == 0xFF)
            *cursor_++ = 0;
    }
    // Room for one word with every byte stuffed.
    BZE_INLINE void Reserve() {
        if (limit_ - cursor_ < 16) {
            sink_.SetCursor(cursor_);
            sink_.Ensure(16);
            cursor_ = sink_.Cursor();
            limit_ = sink_.Limit();
        }
    }

    ByteSink& sink_;
    std::uint8_t* cursor_;
    std::uint8_t* limit_;
    std::uint64_t acc_ = 0;
    int free_ = 64;
};

} // namespace

std::size_t ScanLayout::BlockCount() const {
    std::size_t perUnit = 0;
    for (const ScanComponent& c : components)
        perUnit += static_cast<std::size_t>(c.h * c.v);
    return perUnit * static_cast<std::size_t>(unitsAcross) * static_cast<std::size_t>(unitsDown);
}

namespace {

// Room for `count` items. A large room asks for huge pages (where the system gives them on
// request), so that filling it takes a few page faults instead of thousands.
std::uint32_t* AllocateItems(std::size_t count) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = count * sizeof(std::uint32_t);
    if (bytes < 2 * kHugePage) {
        void* room = std::malloc(bytes);
        return room != nullptr ? static_cast<std::uint32_t*>(room) : throw std::bad_alloc();
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* room = std::aligned_alloc(kHugePage, rounded);
    if (room == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(room, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint32_t*>(room);
}

} // namespace

void ScanSymbols::FreeItems::operator()(std::uint32_t* items) const {
    std::free(items);
}

ScanSymbols::ScanSymbols(const ScanLayout& layout) : items_(AllocateItems(layout.BlockCount() * 64)), end_(items_.get()) {}

void ScanSymbols::TransformUnitRow(const ScanLayout& layout) {
#if BZE_HAS_WIDE_CLONE
    if (WideVectors()) {
        end_ = TransformRowWide(layout, UnitBlocks(layout), lastDc_, frequencies_.data(), end_);
        return;
    }
#endif
    end_ = TransformRow(layout, UnitBlocks(layout), lastDc_, frequencies_.data(), end_);
}

SymbolCounts ScanSymbols::Counts() const {
    SymbolCounts counts;
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t symbol = 0; symbol < 256; ++symbol) {
            counts.dc[t][symbol] = frequencies_[(2 * t) << 8 | symbol];
            counts.ac[t][symbol] = frequencies_[(2 * t + 1) << 8 | symbol];
            counts.valueBits += (counts.dc[t][symbol] + counts.ac[t][symbol]) * (symbol & 15);
        }
    }
    return counts;
}

void ScanSymbols::Encode(const std::array<HuffmanCode, 2>& dc, const std::array<HuffmanCode, 2>& ac,
                         ByteSink& out) const {
    // Code (above) and length (low 5 bits) of every symbol of the four tables, as the items name them.
    std::array<std::uint32_t, 4 * 256> codes;
    for (std::size_t t = 0; t < 2; ++t) {
        for (std::size_t symbol = 0; symbol < 256; ++symbol) {
            codes[(2 * t) << 8 | symbol] = dc[t].code[symbol] << 5 | dc[t].size[symbol];
            codes[(2 * t + 1) << 8 | symbol] = ac[t].code[symbol] << 5 | ac[t].size[symbol];
        }
    }
    BitWriter writer(out);
    for (const std::uint32_t* item = items_.get(); item != end_; ++item) {
        const std::uint32_t code = codes[*item & ((1u << kItemSymbolBits) - 1)];
        const int size = static_cast<int>(*item & 15);
        writer.Put((code >> 5 << size) | *item >> kItemSymbolBits, static_cast<int>(code & 31) + size);
    }
    writer.Finish();
}

void ForwardDctQuantise(const std::int16_t* samples, std::ptrdiff_t stride, const float* divisors,
                        std::int16_t* coefficients) {
    const DctBlock blocks[1] = {{samples, stride, divisors, coefficients}};
    DctQuantise<1>(blocks);
}

} // namespace jpeg
