#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "trainer/PageWindow.h"

namespace {

// A list, a page size and a walk of steps; after each step the page shown
// ([start, end)) and the progress label.
struct Shown {
    int start;
    int end;
    const char* progress;
};

struct Walk {
    const char* name;
    int itemCount;
    int perPage;
    std::vector<e_scrollDirection> steps;
    std::vector<Shown> pages;  // pages[0] is the first page, then one per step
};

void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

class PageWindowWalkTest : public ::testing::TestWithParam<Walk> {};

TEST_P(PageWindowWalkTest, ShowsTheSamePagesWhicheverWayTheUserTurns) {
    const Walk& walk = GetParam();
    ASSERT_EQ(walk.pages.size(), walk.steps.size() + 1);
    PageWindow window(walk.itemCount, walk.perPage);
    for (size_t i = 0; i < walk.pages.size(); ++i) {
        if (i > 0) window.step(walk.steps[i - 1]);
        EXPECT_EQ(window.start(), walk.pages[i].start) << "after step " << i;
        EXPECT_EQ(window.end(), walk.pages[i].end) << "after step " << i;
        EXPECT_EQ(window.progressText(), walk.pages[i].progress) << "after step " << i;
    }
}

constexpr e_scrollDirection F = SCROLL_FORWARD;
constexpr e_scrollDirection B = SCROLL_BACKWARD;
constexpr e_scrollDirection N = SCROLL_NONE;

INSTANTIATE_TEST_SUITE_P(
    Lists, PageWindowWalkTest,
    ::testing::Values(Walk{"TenByFourForwardWrapsToTheStart",
                           10,
                           4,
                           {F, F, F},
                           {{0, 4, "4/10 40.0%"}, {4, 8, "8/10 80.0%"}, {8, 10, "10/10 100.0%"}, {0, 4, "4/10 40.0%"}}},
                      Walk{"TenByFourBackwardFromTheFirstPageShowsTheShortLastPage",
                           10,
                           4,
                           {B, B, B, B},
                           {{0, 4, "4/10 40.0%"},
                            {8, 10, "10/10 100.0%"},
                            {4, 8, "8/10 80.0%"},
                            {0, 4, "4/10 40.0%"},
                            {8, 10, "10/10 100.0%"}}},
                      Walk{"TenByFourShowingAgainKeepsEveryPage",
                           10,
                           4,
                           {N, F, N, F, N, B, N},
                           {{0, 4, "4/10 40.0%"},
                            {0, 4, "4/10 40.0%"},
                            {4, 8, "8/10 80.0%"},
                            {4, 8, "8/10 80.0%"},
                            {8, 10, "10/10 100.0%"},
                            {8, 10, "10/10 100.0%"},
                            {4, 8, "8/10 80.0%"},
                            {4, 8, "8/10 80.0%"}}},
                      Walk{"EightByFourHasNoShortPage",
                           8,
                           4,
                           {F, F, B, B, N},
                           {{0, 4, "4/8 50.0%"},
                            {4, 8, "8/8 100.0%"},
                            {0, 4, "4/8 50.0%"},
                            {4, 8, "8/8 100.0%"},
                            {0, 4, "4/8 50.0%"},
                            {0, 4, "4/8 50.0%"}}},
                      Walk{"OneItemIsAlwaysTheSamePage",
                           1,
                           1,
                           {F, B, N},
                           {{0, 1, "1/1 100.0%"}, {0, 1, "1/1 100.0%"}, {0, 1, "1/1 100.0%"}, {0, 1, "1/1 100.0%"}}},
                      Walk{"NoItemsShowNothingAndReadZero",
                           0,
                           0,
                           {F, B, N},
                           {{0, 0, "0/0 0.0%"}, {0, 0, "0/0 0.0%"}, {0, 0, "0/0 0.0%"}, {0, 0, "0/0 0.0%"}}},
                      Walk{"OneTwisterPerPage",
                           3,
                           1,
                           {B, B, F, F},
                           {{0, 1, "1/3 33.3%"},
                            {2, 3, "3/3 100.0%"},
                            {1, 2, "2/3 66.7%"},
                            {2, 3, "3/3 100.0%"},
                            {0, 1, "1/3 33.3%"}}}),
    [](const ::testing::TestParamInfo<Walk>& info) { return info.param.name; });

// A new page size (a larger text) keeps the reader where they were: the page
// that holds the item they saw first.
TEST(PageWindowTest, ShowPageOfGoesToThePageHoldingTheItem) {
    const struct {
        int item;
        int start;
    } cases[] = {{0, 0}, {3, 0}, {4, 4}, {9, 8}, {25, 8}, {-2, 0}};
    for (const auto& c : cases) {
        PageWindow window(10, 4);
        window.showPageOf(c.item);
        EXPECT_EQ(window.start(), c.start) << c.item;
    }
    PageWindow empty(0, 0);
    empty.showPageOf(3);
    EXPECT_EQ(empty.start(), 0);
}

TEST(PageWindowTest, RestartReturnsToTheFirstPage) {
    PageWindow window(10, 4);
    window.step(SCROLL_BACKWARD);
    window.restart();
    EXPECT_EQ(window.start(), 0);
    EXPECT_EQ(window.end(), 4);
}

}  // namespace
