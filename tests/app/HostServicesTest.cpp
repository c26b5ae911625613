#include <gtest/gtest.h>

#include "app/LogEvent.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/AnalyticsLines.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

class AnalyticsTest : public harness::HeadlessTest {};

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEventInTheStateDirectory) {
    EXPECT_EQ(pf::Analytics::filePath(), env().dataDir() + "state/analytics.jsonl");
    harness::LogCapture capture(true);
    LogEvent("tap_save_pattern");
    LogEvent("tap_help", "current_scene", "Сцена \"конструктор\"");
    EXPECT_TRUE(capture.contains("try to send ananlitics Event: tap_save_pattern"));
    EXPECT_TRUE(capture.contains("try to send ananlitics Event: tap_help with params: current_scene - Сцена"));

    const std::vector<AnalyticsLine> lines = readAnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "tap_save_pattern");
    EXPECT_FALSE(lines[0].hasParam);
    EXPECT_TRUE(lines[0].hasTime);
    EXPECT_EQ(lines[1].name, "tap_help");
    EXPECT_EQ(lines[1].param, "current_scene");
    EXPECT_EQ(lines[1].value, "Сцена \"конструктор\"");  // quotes survive the JSON escaping
}

TEST_F(AnalyticsTest, UnwritableFileDropsTheEventWithALogLine) {
    // A directory where the file should be makes every append fail.
    ASSERT_TRUE(pf::FileUtils::getInstance().createDirectory(pf::Analytics::filePath()));
    harness::LogCapture capture(true);
    pf::Analytics::logEvent("app_open");
    EXPECT_TRUE(capture.contains("event dropped"));
}

TEST_F(AnalyticsTest, UtilityGivesTheBuildVersionAndMinimisingQuitsTheApplication) {
    EXPECT_EQ(pf::Utility::getVersion(), DICTION_VERSION_TEXT);
    harness::LogCapture capture(true);
    pf::Utility::minimizeApp();
    EXPECT_TRUE(pf::Director::getInstance()->hasEnded());
    EXPECT_TRUE(capture.contains("Utility::minimizeApp"));
}

class SpeachWordsThreadTest : public harness::HeadlessTest {};

TEST_F(SpeachWordsThreadTest, SpeaksARussianWordIntoMemoryWhenHeadless) {
    pf::SpeachWords::init();
    pf::SpeachWords::init();  // a second start is ignored
    ASSERT_TRUE(pf::SpeachWords::waitUntilStarted(30.0)) << "espeak-ng did not finish starting";
    if (!pf::SpeachWords::getState()) GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    pf::SpeachWords::speak("молоко");
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "молоко");
    const size_t shortWord = pf::SpeachWords::lastSampleCount();
    EXPECT_GT(shortWord, 1000u);
    pf::SpeachWords::speak("достопримечательность");
    EXPECT_GT(pf::SpeachWords::lastSampleCount(), shortWord);
}

TEST_F(SpeachWordsThreadTest, SpeakingBeforeTheEngineIsReadyChangesNothing) {
    // In a fresh process nothing has started the speech engine yet.
    if (pf::SpeachWords::getState()) GTEST_SKIP() << "speech already started in this process";
    harness::LogCapture capture(true);
    pf::SpeachWords::speak("слово");
    EXPECT_TRUE(pf::SpeachWords::lastSpokenWord().empty());
    EXPECT_TRUE(capture.contains("not spoken"));
}

}  // namespace
