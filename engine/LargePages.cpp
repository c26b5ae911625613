#include "engine/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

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

namespace {

// NOTE: freed blocks are kept for the next key press instead of unmapped.
// Memory mapped afresh is faulted in and zeroed by the system on first touch;
// on a press of five wildcards that was about a quarter of the worker's time,
// on the way to the counts. A kept block is given out again for a request of
// at least half its size (the smallest that fits; the rest of it unmapped);
// the kept blocks together stay below kKeptBytes, the oldest unmapped first.
constexpr size_t kKeptBytes = size_t(128) << 20;

struct KeptBlock {
    void* block;
    size_t size;
};

struct KeptBlocks {
    std::mutex mutex;
    std::vector<KeptBlock> blocks;  // oldest first
    size_t bytes = 0;
};

KeptBlocks& kept() {
    static KeptBlocks* blocks = new KeptBlocks;  // never destroyed: freed blocks may come at exit
    return *blocks;
}

// A kept block cut to exactly `size` bytes, or null.
void* takeKept(size_t size) {
    KeptBlocks& all = kept();
    KeptBlock found{nullptr, 0};
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        size_t best = all.blocks.size();
        for (size_t i = 0; i < all.blocks.size(); ++i) {
            const size_t candidate = all.blocks[i].size;
            if (candidate >= size && candidate / 2 <= size &&
                (best == all.blocks.size() || candidate <= all.blocks[best].size))
                best = i;
        }
        if (best == all.blocks.size()) return nullptr;
        found = all.blocks[best];
        all.blocks.erase(all.blocks.begin() + ptrdiff_t(best));
        all.bytes -= found.size;
    }
    if (found.size > size) munmap(static_cast<char*>(found.block) + size, found.size - size);
    return found.block;
}

void keep(void* block, size_t size) {
    KeptBlocks& all = kept();
    std::vector<KeptBlock> dropped;
    {
        std::lock_guard<std::mutex> lock(all.mutex);
        all.blocks.push_back({block, size});
        all.bytes += size;
        size_t oldest = 0;
        while (all.bytes > kKeptBytes) {
            dropped.push_back(all.blocks[oldest]);
            all.bytes -= all.blocks[oldest].size;
            ++oldest;
        }
        all.blocks.erase(all.blocks.begin(), all.blocks.begin() + ptrdiff_t(oldest));
    }
    for (const KeptBlock& old : dropped) munmap(old.block, old.size);
}

}  // namespace

void* allocateLarge(size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    const size_t size = roundUp(bytes);
    if (void* block = takeKept(size)) return block;
    // Mapped with a large page to spare, then cut to the aligned part, so
    // that freeing unmaps exactly what allocateLarge kept.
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
    else keep(block, roundUp(bytes));
}

#else

void* allocateLarge(size_t bytes) { return ::operator new(bytes); }

void freeLarge(void* block, size_t) { ::operator delete(block); }

void adviseLargePages(const void*, size_t) {}

#endif
