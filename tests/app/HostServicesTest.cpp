#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LogEvent.h"
#include "base/Utf8.h"
#include "engine/WordStress.h"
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

// The words whose stress the table corrects are spoken with the stress shown:
// espeak-ng is given phonemes whose stress mark stands before the vowel of the
// marked letter.
TEST_F(SpeachWordsThreadTest, AWordWithAStressMarkIsGivenToTheSpeechWithThatStress) {
    pf::SpeachWords::init();
    ASSERT_TRUE(pf::SpeachWords::waitUntilStarted(30.0)) << "espeak-ng did not finish starting";
    if (!pf::SpeachWords::getState()) GTEST_SKIP() << "espeak-ng or its Russian voice is not installed";
    std::string error;
    std::ifstream asset(std::string(DICTION_SOURCE_DIR) + "/res/word_stress.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(asset)), std::istreambuf_iterator<char>());
    const WordStress table = WordStress::parse(bytes, error);
    ASSERT_EQ(error, "");
    std::ifstream corrections(std::string(DICTION_SOURCE_DIR) + "/tools/stress-table/corrections.tsv");
    std::vector<std::string> words = {"щавель", "мусоропровод", "апостроф", "загнутый", "озлобить", "начавший"};
    for (std::string line; std::getline(corrections, line);)
        if (!line.empty() && line[0] != '#') words.push_back(line.substr(0, line.find('\t')));
    const std::u32string vowels = U"аеёиоуыэюя";
    int spokenAsPhonemes = 0;
    for (const std::string& word : words) {
        const std::string shown = table.stressedForm(word);
        const size_t mark = shown.find("\xCC\x81");
        if (mark == std::string::npos) continue;  // stressed ё: espeak-ng reads it right by itself
        // The marked vowel's number among the word's vowels.
        const std::u32string before = utf8ToU32(shown.substr(0, mark));
        const long vowel = std::count_if(before.begin(), before.end(),
                                         [&](char32_t c) { return vowels.find(c) != std::u32string::npos; }) -
                           1;
        const std::string input = pf::SpeachWords::speechInput(shown);
        ASSERT_EQ(input.substr(0, 2), "[[") << shown << " went to the speech as text: " << input;
        const std::string phonemes = input.substr(2, input.size() - 4);
        const std::string beforeStress = phonemes.substr(0, phonemes.find('\''));
        ASSERT_NE(phonemes.find('\''), std::string::npos) << shown << ": " << phonemes;
        // espeak-ng's vowels ("@-" is the short vowel between consonants, no letter's).
        long vowelsBefore = 0;
        for (size_t i = 0; i < beforeStress.size(); ++i) {
            if (beforeStress.compare(i, 2, "@-") == 0) {
                ++i;
                continue;
            }
            if (std::string("aAoOuiIyeE8V@").find(beforeStress[i]) != std::string::npos) ++vowelsBefore;
        }
        EXPECT_EQ(vowelsBefore, vowel) << shown << " -> " << phonemes;
        ++spokenAsPhonemes;
    }
    EXPECT_GT(spokenAsPhonemes, 150);
}
