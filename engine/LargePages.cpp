#include "engine/LargePages.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
// NOTE: a key press's list of matches (some 142,800 entries of 12 bytes,
// 1.7 MB) used to come from the heap in 4 KB pages: about 420 faults a
// press, a tenth of the command-line search. From half a large page on, a
// block is mapped and rounded up to whole large pages, one fault each.
constexpr size_t kMappedFrom = kLargePage / 2;

size_t roundUp(size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

#ifdef __linux__

void* allocateLarge(size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    // Mapped with a large page to spare, then cut to the aligned part, so
    // that freeing unmaps exactly what allocateLarge kept.
    const size_t size = roundUp(bytes);
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t base = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (base + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (aligned > base) munmap(mapped, aligned - base);
    const uintptr_t tail = aligned + size;
    if (base + size + kLargePage > tail) munmap(reinterpret_cast<void*>(tail), base + size + kLargePage - tail);
    adviseLargePages(reinterpret_cast<void*>(aligned), size);
    return reinterpret_cast<void*>(aligned);
}

void adviseLargePages(const void* block, size_t bytes) {
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~uintptr_t(kLargePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void freeLarge(void* block, size_t bytes) {
    if (!block) return;
    if (bytes < kMappedFrom) ::operator delete(block);
    else munmap(block, roundUp(bytes));
}

#else

void* allocateLarge(size_t bytes) { return ::operator new(bytes); }

void freeLarge(void* block, size_t) { ::operator delete(block); }

void adviseLargePages(const void*, size_t) {}

#endif
