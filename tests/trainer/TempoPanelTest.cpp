// The tempo in the twisters screen under the simulated clock: words light in
// turn at the pace, the round ends and counts, the pace steps and rises, and
// the best pace of the twister is kept in the settings.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Settings.h"
#include "support/ProcessEnvironment.h"
#include "trainer/TempoPanel.h"
#include "trainer/TrainerFixture.h"

namespace {

constexpr const char* kTwister = R"({"objects":[{"text": "Карл у Клары украл кораллы.", "letters": ["К"]}]})";

class TempoPanelTest : public TrainerTest {
protected:
    TempoPanel* openTempo() {
        useTwisters(kTwister);
        open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
        return pf::nodeCast<TempoPanel>(driver().find("TempoPanel"));
    }
};

TEST_F(TempoPanelTest, WordsLightInTurnAtThePaceAndTheRoundCounts) {
    TempoPanel* tempo = openTempo();
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->paceText(), "60 слов в минуту");
    ASSERT_TRUE(driver().tapNode("TempoStart"));
    EXPECT_TRUE(driver().isTextVisible("Стоп"));
    // At 60 words a minute each of the five words has its second.
    float previousX = -1, previousY = -1;
    for (int word = 0; word < 5; ++word) {
        driver().advance(word == 0 ? 0.5 : 1.0);
        EXPECT_EQ(tempo->litWord(), word);
        ASSERT_TRUE(tempo->light()->isVisible());
        const pf::Vec2 at = tempo->light()->getPosition();
        if (at.y == previousY) {
            EXPECT_GT(at.x, previousX) << "word " << word << " lies right of the one before on its line";
        }
        previousX = at.x;
        previousY = at.y;
    }
    driver().advance(1.0);
    EXPECT_EQ(tempo->litWord(), -1);
    EXPECT_FALSE(tempo->light()->isVisible());
    EXPECT_EQ(tempo->tempo().roundsDone(), 1);
    EXPECT_EQ(tempo->paceText(), "60 слов в минуту, лучший 60");
    EXPECT_EQ(pf::Settings::getInstance().getStringForKey("tempo_best"), "60\tКарл у Клары украл кораллы.\n");

    ASSERT_TRUE(driver().tapNode("TempoFaster"));
    EXPECT_EQ(tempo->paceText(), "70 слов в минуту, лучший 60");
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tempo_pace"), 70);
    ASSERT_TRUE(driver().tapNode("TempoSlower"));
    ASSERT_TRUE(driver().tapNode("TempoSlower"));
    EXPECT_EQ(tempo->tempo().pace(), 50);
}

TEST_F(TempoPanelTest, TheRiseByItselfComesEveryThreeRoundsAndAStopCountsNothing) {
    TempoPanel* tempo = openTempo();
    ASSERT_TRUE(driver().tapNode("TempoAutoRise"));
    EXPECT_TRUE(driver().isTextVisible("Сам: каждые 3"));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(driver().tapNode("TempoStart"));
        driver().advance(6.0);
    }
    EXPECT_EQ(tempo->tempo().roundsDone(), 3);
    EXPECT_EQ(tempo->tempo().pace(), 70);
    ASSERT_TRUE(driver().tapNode("TempoStart"));
    driver().advance(1.0);
    ASSERT_TRUE(driver().tapNode("TempoStart"));  // "Стоп"
    EXPECT_EQ(tempo->tempo().roundsDone(), 3);
    EXPECT_EQ(tempo->tempo().best("Карл у Клары украл кораллы."), 60) << "the stopped round at 70 does not count";
}

// The sound goes through SDL's audio thread (the disk driver, writing at once).
class TempoSoundThreadTest : public TempoPanelTest {
protected:
    void SetUp() override {
        TempoPanelTest::SetUp();
        harness::setEnvironment("SDL_AUDIODRIVER", "disk");
        harness::setEnvironment("SDL_DISKAUDIOFILE", env().tempPath("out.raw"));
        harness::setEnvironment("SDL_DISKAUDIODELAY", "0");
        pf::AudioPlayer::restartDriver();
    }
    void TearDown() override {
        TempoPanelTest::TearDown();
        harness::setEnvironment("SDL_AUDIODRIVER", "dummy");
        pf::AudioPlayer::restartDriver();
    }
    void waitForTheDevice() {
        for (int i = 0; i < 500 && pf::AudioPlayer::isDeviceOpen(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            driver().step(0);
        }
    }
};

TEST_F(TempoSoundThreadTest, WithTheClickOnEachWordTicks) {
    TempoPanel* tempo = openTempo();
    ASSERT_TRUE(driver().tapNode("TempoSound"));
    EXPECT_TRUE(driver().isTextVisible("Звук: щелчок"));
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tempo_click"), 1);
    const int played = pf::AudioPlayer::playCount();
    ASSERT_TRUE(driver().tapNode("TempoStart"));
    for (int word = 0; word < 5; ++word) {
        driver().advance(1.0);
        waitForTheDevice();
    }
    EXPECT_EQ(tempo->tempo().roundsDone(), 1);
    EXPECT_EQ(pf::AudioPlayer::playCount() - played, 5) << "one tick a word";
}

// With the voice the model says each word as it lights: one sound for the
// round, the length of the round, with speech at the start of every word's
// second (60 words a minute).
TEST_F(TempoSoundThreadTest, WithTheVoiceTheModelSaysEachWordAsItLights) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    TempoPanel* tempo = openTempo();
    ASSERT_TRUE(driver().tapNode("TempoSound"));
    ASSERT_TRUE(driver().tapNode("TempoSound"));
    EXPECT_TRUE(driver().isTextVisible("Звук: голос"));
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tempo_voice"), 1);
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tempo_click"), 0);
    const int played = pf::AudioPlayer::playCount();
    ASSERT_TRUE(driver().tapNode("TempoStart"));
    driver().advance(6.0);
    waitForTheDevice();
    EXPECT_EQ(tempo->tempo().roundsDone(), 1);
    EXPECT_EQ(pf::AudioPlayer::playCount() - played, 1);

    std::ifstream file(env().tempPath("out.raw"), std::ios::binary);
    std::vector<int16_t> sound;
    for (int16_t sample; file.read(reinterpret_cast<char*>(&sample), 2);) sound.push_back(sample);
    constexpr size_t kRate = 22050;  // espeak-ng's
    ASSERT_GE(sound.size(), 5 * kRate);
    for (size_t word = 0; word < 5; ++word) {
        int loudest = 0;
        for (size_t i = word * kRate; i < word * kRate + kRate / 4; ++i)
            loudest = std::max(loudest, std::abs(int{sound[i]}));
        EXPECT_GT(loudest, 3000) << "word " << word << " is said in its first quarter second";
    }
    // Tapping the pill again turns the sound off.
    ASSERT_TRUE(driver().tapNode("TempoSound"));
    EXPECT_TRUE(driver().isTextVisible("Звук: выкл"));
}

TEST(WordsPerMinuteTest, TheNounAgreesWithTheNumber) {
    EXPECT_EQ(wordsPerMinute(60), "60 слов в минуту");
    EXPECT_EQ(wordsPerMinute(41), "41 слово в минуту");
    EXPECT_EQ(wordsPerMinute(42), "42 слова в минуту");
    EXPECT_EQ(wordsPerMinute(111), "111 слов в минуту");
    EXPECT_EQ(wordsPerMinute(212), "212 слов в минуту");
}

}  // namespace
