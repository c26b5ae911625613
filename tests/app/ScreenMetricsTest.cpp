#include <ostream>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/ScreenMetrics.h"
#include "support/HeadlessTest.h"

namespace {

struct BucketCase {
    float frameWidth, frameHeight;
    ResolutionBucket expected;
};

void PrintTo(const BucketCase& c, std::ostream* os) { *os << c.frameWidth << "x" << c.frameHeight; }

class ScreenMetricsBucketTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(ScreenMetricsBucketTest, DependsOnTheFrameHeightAlone) {
    EXPECT_EQ(chooseResolutionBucket(GetParam().frameHeight), GetParam().expected)
        << GetParam().frameWidth << "x" << GetParam().frameHeight;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenMetricsBucketTest,
    ::testing::Values(BucketCase{1080, 1920, ResolutionBucket::HIGH}, BucketCase{768, 1025, ResolutionBucket::HIGH},
                      BucketCase{100, 1025, ResolutionBucket::HIGH}, BucketCase{768, 1024, ResolutionBucket::MID},
                      BucketCase{4000, 1024, ResolutionBucket::MID}, BucketCase{320, 481, ResolutionBucket::MID},
                      BucketCase{320, 480, ResolutionBucket::LOW}, BucketCase{2000, 480, ResolutionBucket::LOW},
                      BucketCase{240, 320, ResolutionBucket::LOW}));

TEST(ScreenMetricsTest, EachBucketHasItsDesignSizeScaleAndLogLine) {
    EXPECT_EQ(designSizeOf(ResolutionBucket::HIGH), pf::Size(1536, 2048));
    EXPECT_EQ(designSizeOf(ResolutionBucket::MID), pf::Size(768, 1024));
    EXPECT_EQ(designSizeOf(ResolutionBucket::LOW), pf::Size(320, 480));
    EXPECT_EQ(contentScaleFactorOf(ResolutionBucket::HIGH), 1.f);
    EXPECT_EQ(contentScaleFactorOf(ResolutionBucket::MID), 2.f);
    EXPECT_EQ(contentScaleFactorOf(ResolutionBucket::LOW), 2048.f / 480.f);  // not 1536 / 320 = 4.8
    EXPECT_NEAR(contentScaleFactorOf(ResolutionBucket::LOW), 4.2666669f, 1e-6f);
    EXPECT_STREQ(logLineOf(ResolutionBucket::HIGH), "high resolution");
    EXPECT_STREQ(logLineOf(ResolutionBucket::MID), "mid resolution");
    EXPECT_STREQ(logLineOf(ResolutionBucket::LOW), "low resolution");
}

// Every metric for one visible size per bucket; the integers are truncated.
struct MetricsCase {
    ResolutionBucket bucket;
    pf::Size visible;
    int elementSize, keyboardFontSize;
    float keyboardRowRatio;
    int wordFontSize;
    float lineGap, textWidth;
    int labelFontSize;
    float popupFontSize;
    int spinnerTitleFontSize, spinnerInfoFontSize, popupMessageFontSize;
    float popupVerticalRatio, listItemHeight, listLabelFontSize, optionFontSize;
};

void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.visible.width << "x" << c.visible.height; }

class ScreenMetricsTableTest : public harness::HeadlessTest, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(ScreenMetricsTableTest, FillsEveryMetricOfTheBucket) {
    const MetricsCase& c = GetParam();
    Common& common = *Common::getInstance();
    fillScreenMetrics(common, c.bucket, c.visible);
    EXPECT_EQ(common.elementSize, c.elementSize);
    EXPECT_EQ(common.keyboardFontSize, c.keyboardFontSize);
    EXPECT_FLOAT_EQ(common.keyboardRowRatio, c.keyboardRowRatio);
    EXPECT_EQ(common.wordFontSize, c.wordFontSize);
    EXPECT_FLOAT_EQ(common.lineGap, c.lineGap);
    EXPECT_FLOAT_EQ(common.textWidth, c.textWidth);
    EXPECT_EQ(common.labelFontSize, c.labelFontSize);
    EXPECT_FLOAT_EQ(common.popupFontSize, c.popupFontSize);
    EXPECT_EQ(common.spinnerTitleFontSize, c.spinnerTitleFontSize);
    EXPECT_EQ(common.spinnerInfoFontSize, c.spinnerInfoFontSize);
    EXPECT_EQ(common.popupMessageFontSize, c.popupMessageFontSize);
    EXPECT_FLOAT_EQ(common.popupVerticalRatio, c.popupVerticalRatio);
    EXPECT_FLOAT_EQ(common.listItemHeight, c.listItemHeight);
    EXPECT_FLOAT_EQ(common.listLabelFontSize, c.listLabelFontSize);
    EXPECT_FLOAT_EQ(common.optionFontSize, c.optionFontSize);
}

INSTANTIATE_TEST_SUITE_P(Buckets, ScreenMetricsTableTest,
                         ::testing::Values(
                             // 1536 x 2048: 102.4, 40.96, 81.92, 20.48, 30.72, 71.68, 61.44, 30.72, 61.44, 51.2, 61.44
                             MetricsCase{ResolutionBucket::HIGH,
                                         {1536, 2048},
                                         102,
                                         40,
                                         0.25f,
                                         81,
                                         20.48f,
                                         1505.28f,
                                         30,
                                         71.68f,
                                         61,
                                         30,
                                         61,
                                         0.5f,
                                         61.44f,
                                         51.2f,
                                         61.44f},
                             // 768 x 1024
                             MetricsCase{ResolutionBucket::MID,
                                         {768, 1024},
                                         51,
                                         20,
                                         0.25f,
                                         40,
                                         10.24f,
                                         752.64f,
                                         20,
                                         35.84f,
                                         30,
                                         15,
                                         30,
                                         0.5f,
                                         40.96f,
                                         25.6f,
                                         30.72f},
                             // 320 x 480
                             MetricsCase{ResolutionBucket::LOW,
                                         {320, 480},
                                         24,
                                         12,
                                         0.3f,
                                         19,
                                         4.8f,
                                         313.6f,
                                         14,
                                         16.8f,
                                         19,
                                         12,
                                         24,
                                         0.5f,
                                         24.f,
                                         19.2f,
                                         14.4f},
                             // Whole products stay whole after truncation (1000 x 0.03 is 30, not 29).
                             MetricsCase{ResolutionBucket::LOW,
                                         {500, 1000},
                                         50,
                                         25,
                                         0.3f,
                                         40,
                                         10.f,
                                         490.f,
                                         30,
                                         35.f,
                                         40,
                                         25,
                                         50,
                                         0.5f,
                                         50.f,
                                         40.f,
                                         30.f}));

}  // namespace
