#include <ostream>

#include <gtest/gtest.h>

#include "app/TextUtils.h"
#include "support/LogCapture.h"

namespace {

TEST(TextUtilsTest, LetterTablesPairEveryLowerCaseLetterWithItsCapital) {
    ASSERT_EQ(LOWER_CASE_LETTERS.size(), 33u);
    ASSERT_EQ(UPPER_CASE_LETTERS.size(), 33u);
    EXPECT_EQ(LOWER_CASE_LETTERS.front(), U"о");
    EXPECT_EQ(LOWER_CASE_LETTERS.back(), U"ё");
    for (size_t i = 0; i < LOWER_CASE_LETTERS.size(); ++i) {
        ASSERT_EQ(LOWER_CASE_LETTERS[i].size(), 1u);
        EXPECT_EQ(ws2uppercase(LOWER_CASE_LETTERS[i], false), UPPER_CASE_LETTERS[i]) << i;
    }
}

struct TimeCase {
    int secs;
    const char* expected;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.secs; }

class TextUtilsToTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TextUtilsToTimeTest, FormatsMinutesAndSeconds) { EXPECT_EQ(toTime(GetParam().secs), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, TextUtilsToTimeTest,
                         ::testing::Values(TimeCase{0, "00:00"}, TimeCase{9, "00:09"}, TimeCase{65, "01:05"},
                                           TimeCase{599, "09:59"}, TimeCase{600, "10:00"}, TimeCase{3599, "59:59"},
                                           TimeCase{3600, "60:00"}, TimeCase{3725, "62:00"}, TimeCase{-5, "00:00"}));

struct SwipeCase {
    pf::Vec2 start, end;
    int expected;
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << "(" << c.start.x << "," << c.start.y << ")->(" << c.end.x << "," << c.end.y << ")";
}

class TextUtilsSwipeTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(TextUtilsSwipeTest, ClassifiesByTravelAndAngle) {
    EXPECT_EQ(swipeDistance(GetParam().start, GetParam().end), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextUtilsSwipeTest,
                         ::testing::Values(SwipeCase{{100, 100}, {50, 100}, 0},   // exactly 50: no swipe
                                           SwipeCase{{100, 100}, {130, 140}, 0},  // 3-4-5 triangle: 50
                                           SwipeCase{{100, 100}, {40, 100}, 1},   // 60 to the left
                                           SwipeCase{{100, 100}, {160, 100}, 2},  // 60 to the right
                                           SwipeCase{{100, 100}, {100, 160}, 0},  // straight up
                                           SwipeCase{{100, 100}, {100, 40}, 0},   // straight down
                                           SwipeCase{{0, 0}, {-100, 60}, 1},      // about 149 degrees
                                           SwipeCase{{0, 0}, {-100, 80}, 0},      // about 141 degrees
                                           SwipeCase{{0, 0}, {100, -90}, 2},      // about 42 degrees below
                                           SwipeCase{{0, 0}, {100, 110}, 0}));    // about 48 degrees

TEST(TextUtilsTest, PrintVec2WritesLabelAndThreeDecimals) {
    harness::LogCapture capture(true);
    printVec2({1.5f, -2.f}, "frame size");
    EXPECT_TRUE(capture.contains("frame size: 1.500, -2.000"));
}

}  // namespace
