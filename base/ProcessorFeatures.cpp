/*
 * Decides at run time whether the AVX-512 functions may be called, joining an environment switch
 * with a processor check. The macros choose one source for that check: the C library's record
 * where its header exists, the compiler's builtins otherwise, or a plain no where wide blocks are
 * not built.
 */
#include "base/ProcessorFeatures.h"

#include <cstdlib>
#include <cstring>

#if defined(DICTION_WIDE_BLOCKS) && __has_include(<sys/platform/x86.h>)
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
#define DICTION_FEATURES_FROM_LIBC 1
#endif

namespace {

bool switchedOff() {
    const char* value = std::getenv("DICTION_NO_WIDE_BLOCKS");
    // Unset, empty and exactly "0" leave the wide paths on; any other value, "00" or "false"
    // included, turns them off.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool processorHas(WideBlocks level) {
#if defined(DICTION_FEATURES_FROM_LIBC)
    const bool bw = CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW);
    if (level == WideBlocks::kAvx512bw) return bw;
    return bw && CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(BMI2);
#elif defined(DICTION_WIDE_BLOCKS)
    const bool bw = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    if (level == WideBlocks::kAvx512bw) return bw;
    return bw && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
#else
    (void)level;
    return false;
#endif
}

}  // namespace

bool wideBlocksRun(WideBlocks level) {
    // Read before the two answers below, which depend on it; changing the variable after the first
    // call has no effect.
    static const bool off = switchedOff();
    static const bool bw = !off && processorHas(WideBlocks::kAvx512bw);
    static const bool bwVlBmi2 = !off && processorHas(WideBlocks::kAvx512bwVlBmi2);
    return level == WideBlocks::kAvx512bw ? bw : bwVlBmi2;
}
