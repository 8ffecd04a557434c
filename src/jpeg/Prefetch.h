#pragma once
// Reading a long row of pixels from memory: the hardware prefetcher's streams stop at page
// boundaries, so each span asks for the cache lines a little further along before it is worked on.
#include <cstddef>

namespace jpeg {

// Calls work(from, to) over [0, count) span by span, `count` items of `itemBytes` bytes from `first`.
template <class Work> inline void SpansAhead(const void* first, int count, int itemBytes, Work work) {
    constexpr int kSpanBytes = 256;  // four cache lines
    constexpr int kAheadBytes = 1024;
    const auto* bytes = static_cast<const char*>(first);
    const int span = kSpanBytes / itemBytes;
    int x = 0;
    for (; x + span <= count; x += span) {
        for (int line = 0; line < kSpanBytes; line += 64)
            __builtin_prefetch(bytes + static_cast<std::ptrdiff_t>(x) * itemBytes + kAheadBytes + line);
        work(x, x + span);
    }
    work(x, count);
}

} // namespace jpeg
