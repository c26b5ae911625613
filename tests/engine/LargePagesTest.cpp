// Blocks on both sides of the size from which they are mapped rather than
// taken from the heap: each must be usable end to end and go back the way it
// came (a heap block unmapped, or a mapped one given to the heap, is caught
// by the sanitizer builds, or breaks the heap for the cases after it).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/LargePages.h"

TEST(LargePagesTest, BlocksOfEverySizeAreUsableAndGoBack) {
    constexpr size_t MB = size_t(1) << 20;
    const size_t sizes[] = {1, 4096, MB - 1, MB, MB + 1, 2 * MB - 1, 2 * MB, 2 * MB + 1, 5 * MB + 3};
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<char*, size_t>> blocks;
        for (size_t bytes : sizes) {
            SCOPED_TRACE(bytes);
            char* block = static_cast<char*>(allocateLarge(bytes));
            ASSERT_NE(block, nullptr);
            std::memset(block, 0x5A, bytes);
            EXPECT_EQ(block[bytes - 1], 0x5A);
            blocks.emplace_back(block, bytes);
        }
        for (auto [block, bytes] : blocks) freeLarge(block, bytes);
    }
    // The allocator the lists use, grown across the size.
    std::vector<int, LargePageAllocator<int>> list;
    for (int i = 0; i < 600000; ++i) list.push_back(i);
    EXPECT_EQ(list[599999], 599999);
}

// A freed mapped block comes back, already in memory, for a request it fits
// (of at least half its size, cut to it), and stays usable end to end; a
// request much smaller or larger gets a block of its own.
TEST(LargePagesTest, FreedBlocksAreGivenOutAgainWhereTheyFit) {
    constexpr size_t MB = size_t(1) << 20;
    struct Case {
        size_t freed, asked;
        bool same;
    };
    // In this order, each size far from the blocks the cases before it kept.
    const Case cases[] = {{6 * MB, 6 * MB, true},
                          {14 * MB, 13 * MB + 1, true},
                          {32 * MB, 16 * MB, true},
                          {100 * MB, 40 * MB, false},
                          {4 * MB, 6 * MB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freed) + " freed, " + std::to_string(c.asked) + " asked");
        char* first = static_cast<char*>(allocateLarge(c.freed));
        std::memset(first, 1, c.freed);
        freeLarge(first, c.freed);
        char* second = static_cast<char*>(allocateLarge(c.asked));
        EXPECT_EQ(second == first, c.same);
        std::memset(second, 2, c.asked);
        EXPECT_EQ(second[c.asked - 1], 2);
        freeLarge(second, c.asked);
    }
}
