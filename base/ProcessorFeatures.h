// What vector code this build has, and what of it may run on this processor.
//
// Build: DICTION_SIXTEEN_BYTE_BLOCKS where the hand-written SSE2 code is
// built (every x86-64), DICTION_WIDE_BLOCKS where the AVX-512 functions are
// built (x86-64 with GCC or clang; each is compiled for AVX-512 on its own
// and runs only where wideBlocksRun says so). The CMake option
// DICTION_VECTOR_CODE=OFF defines DICTION_NO_VECTOR_CODE, which leaves
// neither: only the plain loops, which give the same results.
//
// Run: the environment variable DICTION_NO_WIDE_BLOCKS (set and not "0")
// switches the AVX-512 paths off, so that a processor that has them also
// runs, and tests, the 16-byte path.
//
// NOTE: the processor is read from what the C library found at start-up,
// not asked with __builtin_cpu_supports: that links the compiler runtime's
// own detection, which runs at every start of every program linked with it
// (cpuid after cpuid, slow in a virtual machine: some 40 us, a hundredth of
// a command-line search).
#pragma once

#if defined(__SSE2__) && !defined(DICTION_NO_VECTOR_CODE)
#define DICTION_SIXTEEN_BYTE_BLOCKS 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(DICTION_NO_VECTOR_CODE)
#define DICTION_WIDE_BLOCKS 1
#endif

enum class WideBlocks {
    kAvx512bw,        // AVX-512 foundation and byte/word instructions
    kAvx512bwVlBmi2,  // and their 256-bit forms (VL) and the bit-field instructions (BMI2)
};

// Whether the AVX-512 code of that level is built, the processor has it
// (and the system saves its registers), and the environment did not switch
// it off. Worked out once.
bool wideBlocksRun(WideBlocks level);
