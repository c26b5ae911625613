// What the processor can run, for the code paths chosen at run time.
//
// NOTE: read from what the C library found at start-up, not asked with
// __builtin_cpu_supports: that links the compiler runtime's own detection,
// which runs at every start of every program linked with it (cpuid after
// cpuid, slow in a virtual machine: some 40 us, a hundredth of a
// command-line search).
#pragma once

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// NOTE: the header is C: its inline functions return _Bool, which clang's
// C++ knows only in the GNU dialect (the project builds standard C++).
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#define DICTION_BOOL_FOR_C_HEADER
#endif
#include <sys/platform/x86.h>
#if defined(DICTION_BOOL_FOR_C_HEADER)
#undef _Bool
#undef DICTION_BOOL_FOR_C_HEADER
#endif

// AVX-512 foundation and byte/word instructions, usable (the system saves
// their registers).
inline bool processorHasAvx512bw() { return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW); }
// And the 256-bit forms of those (VL) and the bit-field instructions (BMI2).
inline bool processorHasAvx512bwVlBmi2() {
    return processorHasAvx512bw() && CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(BMI2);
}
#elif defined(__x86_64__) && defined(__GNUC__)
inline bool processorHasAvx512bw() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"); }
inline bool processorHasAvx512bwVlBmi2() {
    return processorHasAvx512bw() && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
}
#else
inline bool processorHasAvx512bw() { return false; }
inline bool processorHasAvx512bwVlBmi2() { return false; }
#endif
