// Blocks on both sides of the size from which they are mapped rather than
// taken from the heap: each must be usable end to end and go back the way it
// came (a heap block unmapped, or a mapped one given to the heap, is caught
// by the sanitizer builds, or breaks the heap for the cases after it).
#include <cstring>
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
