// Memory for the big flat lists of a search. A pattern of five wildcards
// builds some 10 MB of syllables on every key press; taken from the heap, that
// memory is sometimes reused and sometimes fresh, and fresh memory faulted in
// 4 KB pages cost more than writing it. Blocks of 1 MB and more are therefore
// mapped from the system on their own, rounded up to whole 2 MB pages, aligned
// to 2 MB and advised for large pages (only advice: where the system gives
// none, they are merely slower to fill); smaller ones come from the heap.
// A freed mapped block is kept (up to 128 MB in all) and given out again,
// already faulted in, for the next request it fits.
#pragma once

#include <cstddef>

void* allocateLarge(size_t bytes);
// `bytes` as given to allocateLarge.
void freeLarge(void* block, size_t bytes);
// Asks for large pages for the 2 MB-aligned interior of a block that is not
// yet touched (for a big block from the heap, which allocateLarge did not
// give out). Only advice; nothing where the system has none.
void adviseLargePages(const void* block, size_t bytes);

template <class T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* block, size_t n) noexcept { freeLarge(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};
