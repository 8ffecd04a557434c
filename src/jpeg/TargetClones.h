#pragma once
// BZE_VECTOR_CLONES before a hot function compiles it twice, for the baseline processor and for
// the x86-64-v3 level (AVX2 with BMI2, LZCNT and FMA; the library is built without floating-point
// contraction, so both give the same results); the better one is picked when the program loads.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define BZE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define BZE_VECTOR_CLONES
#endif

// BZE_WIDE_TARGET compiles a function for the x86-64-v4 level (AVX-512); call it only when
// WideVectors() says the processor has them.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define BZE_HAS_WIDE_CLONE 1
#define BZE_WIDE_TARGET __attribute__((target("arch=x86-64-v4,prefer-vector-width=512")))
inline bool WideVectors() {
    static const bool wide = __builtin_cpu_supports("x86-64-v4");
    return wide;
}
#else
#define BZE_HAS_WIDE_CLONE 0
#endif
