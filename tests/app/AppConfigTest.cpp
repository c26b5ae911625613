#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "app/Common.h"
#include "platform/Settings.h"
#include "support/AnalyticsLines.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

struct DefaultCase {
    const char* key;
    int expected;
};

constexpr DefaultCase DEFAULTS[] = {
    {"language_of_app", 0},        {"mark_pattern_with_color", 1},
    {"words_big_letters_type", 1}, {"first_letter_big_syllables", 0},
    {"reverse_syllabels", 0},      {"only_active_syllabels", 0},
    {"twisters_type", 1},          {"twisters_mark_pattern", 1},
    {"twisters_alignment", 1},     {"standart_keyboard", 0},
    {"syllable_builder_type", 0},  {"sounds_on", 1},
};

class AppConfigTest : public harness::HeadlessTest {};

TEST_F(AppConfigTest, WritesEveryDefaultAndFlushesTheStore) {
    loadConfig();
    pf::Settings& settings = pf::Settings::getInstance();
    for (const DefaultCase& c : DEFAULTS) {
        EXPECT_TRUE(settings.hasKey(c.key)) << c.key;
        EXPECT_EQ(settings.getIntegerForKey(c.key, -7), c.expected) << c.key;
    }
    EXPECT_EQ(settings.getStringForKey("app_version"), Common::getInstance()->getVersion());
    // What was flushed is what a later launch reads.
    settings.setIntegerForKey("sounds_on", 42);
    settings.load();
    EXPECT_EQ(settings.getIntegerForKey("sounds_on", -7), 1);
    EXPECT_EQ(settings.getIntegerForKey("twisters_type", -7), 1);
}

TEST_F(AppConfigTest, NeverOverwritesAnExistingValueZeroIncluded) {
    pf::Settings& settings = pf::Settings::getInstance();
    for (const DefaultCase& c : DEFAULTS) settings.setIntegerForKey(c.key, 0);
    settings.setIntegerForKey("twisters_type", 7);
    settings.setIntegerForKey("words_big_letters_type", 2);
    loadConfig();
    for (const DefaultCase& c : DEFAULTS) {
        const std::string key = c.key;
        const int kept = key == "twisters_type" ? 7 : key == "words_big_letters_type" ? 2 : 0;
        EXPECT_EQ(settings.getIntegerForKey(c.key, -7), kept) << c.key;
    }
}

TEST_F(AppConfigTest, StoredMinusOneCountsAsAbsent) {
    pf::Settings::getInstance().setIntegerForKey("sounds_on", -1);
    loadConfig();
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("sounds_on", -7), 1);
}

TEST_F(AppConfigTest, RecordsTheVersionAndLogsBoth) {
    pf::Settings::getInstance().setStringForKey("app_version", "v0.0.1");
    harness::LogCapture capture(true);
    loadConfig();
    const std::string current = Common::getInstance()->getVersion();
    EXPECT_TRUE(capture.contains("current version: " + current + " - previous version: v0.0.1"));
    EXPECT_EQ(pf::Settings::getInstance().getStringForKey("app_version"), current);
}

TEST(AppConfigBucketTest, LaunchCountsFallIntoTheirBuckets) {
    const std::pair<int, const char*> cases[] = {{1, ""},     {10, ""},    {11, "10+"}, {20, "10+"}, {21, "20+"},
                                                 {30, "20+"}, {31, "30+"}, {50, "30+"}, {51, "50+"}, {900, "50+"}};
    for (const auto& [launches, expected] : cases) EXPECT_EQ(launchCounterBucket(launches), expected) << launches;
}

TEST_F(AppConfigTest, AppOpenCarriesTheBucketFromTheEleventhLaunch) {
    harness::LogCapture capture(true);
    for (int launch = 1; launch <= 51; ++launch) {
        Common::countLaunch();
        reportLaunch();
    }
    const std::vector<AnalyticsLine> lines = readAnalyticsLines();
    ASSERT_EQ(lines.size(), 51u);
    for (int launch = 1; launch <= 51; ++launch) {
        const AnalyticsLine& line = lines[launch - 1];
        EXPECT_EQ(line.name, "app_open");
        EXPECT_TRUE(line.hasTime);
        EXPECT_EQ(line.hasParam, launch > 10) << launch;
        if (line.hasParam) {
            EXPECT_EQ(line.param, "launch_counter");
            EXPECT_EQ(line.value, launchCounterBucket(launch)) << launch;
        }
    }
    EXPECT_EQ(lines[10].value, "10+");
    EXPECT_EQ(lines[50].value, "50+");
    EXPECT_EQ(capture.count("try to send ananlitics Event: app_open with params: launch_counter - 10+"), 10u);
}

}  // namespace
