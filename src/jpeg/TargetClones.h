#pragma once
// BZE_VECTOR_CLONES before a hot function compiles it twice, for the baseline processor and for
// AVX2; the better one is picked when the program loads.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define BZE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define BZE_VECTOR_CLONES
#endif
