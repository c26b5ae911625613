// What the user hears and sees when the trainer speaks: the spoken item
// lights while it sounds, twisters and liguria lines speak, and a missing
// sound device is reported once per screen.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"
#include "support/ProcessEnvironment.h"
#include "trainer/TrainerFixture.h"

namespace {

constexpr const char* kOneTwister = R"({"objects":[
{"text": "Карл у Клары украл кораллы.", "letters": ["К", "Р", "Л"]}]})";

class TrainerSpeechThreadTest : public TrainerTest {
protected:
    void TearDown() override {
        TrainerTest::TearDown();
        harness::setEnvironment("SDL_AUDIODRIVER", "dummy");
        pf::AudioPlayer::restartDriver();
    }
    // Sound through SDL's disk driver into a file (or a path that cannot be
    // written, for a device that does not open).
    // The disk driver keeps real time unless it is told to write at once.
    void useDiskSound(const std::string& outputPath, bool realTime = false) {
        harness::setEnvironment("SDL_AUDIODRIVER", "disk");
        harness::setEnvironment("SDL_DISKAUDIOFILE", outputPath);
        if (realTime) harness::setEnvironment("SDL_DISKAUDIODELAY", std::nullopt);
        else harness::setEnvironment("SDL_DISKAUDIODELAY", "0");
        pf::AudioPlayer::restartDriver();
    }
};

TEST_F(TrainerSpeechThreadTest, TheSpokenWordLightsUntilItsSoundEnds) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    TrainerScene* trainer = openWords(numberedWords(3));
    tapCell(trainer, 1);
    ASSERT_EQ(pf::SpeachWords::lastSpokenWord(), "слово1");
    pf::DrawNode* light = trainer->getSpeechLight();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isVisible());
    const pf::Rect cell = trainer->cellText(1)->getWorldBoundingBox();
    const pf::Rect lit = light->getWorldBoundingBox();
    EXPECT_TRUE(lit.containsPoint(pf::Vec2(cell.getMidX(), cell.getMidY()))) << "the light is behind the tapped word";
    const double seconds = pf::SpeachWords::lastDuration();
    ASSERT_GT(seconds, 0.2);
    driver().advance(seconds - 0.1);
    EXPECT_TRUE(light->isVisible());
    driver().advance(0.2);
    EXPECT_FALSE(light->isVisible());
}

TEST_F(TrainerSpeechThreadTest, ATapOnTheTwisterOrOnALiguriaLineSpeaksIt) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    useTwisters(kOneTwister);
    TrainerScene* trainer = open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    tap(trainer->getTwisterBlock()->getChildren().front().get());
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), "Карл у Клары украл кораллы.");
    EXPECT_TRUE(trainer->getSpeechLight()->isVisible());

    trainer = open(SCENE_LIGURIA, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    pf::ListView* list = trainer->getLiguriaList();
    ASSERT_GT(list->getItems().size(), 2u);
    tap(list->getItem(1));
    EXPECT_EQ(pf::SpeachWords::lastSpokenWord(), pf::nodeCast<pf::RichText>(list->getItem(1))->getText());
}

TEST_F(TrainerSpeechThreadTest, WithoutASoundDeviceTheFirstTapOfAScreenSaysSo) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    useDiskSound(env().tempPath("no-such-folder/out.raw"));
    TrainerScene* trainer = openWords(numberedWords(3));
    tapCell(trainer, 0);
    EXPECT_TRUE(pf::SpeachWords::soundUnavailable());
    EXPECT_TRUE(driver().isTextVisible("Звук недоступен"));
    driver().advance(3);
    EXPECT_FALSE(driver().isTextVisible("Звук недоступен"));
    tapCell(trainer, 1);
    EXPECT_FALSE(driver().isTextVisible("Звук недоступен")) << "once per screen";
    EXPECT_FALSE(trainer->getSpeechLight() && trainer->getSpeechLight()->isVisible())
        << "nothing sounds, nothing lights";

    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());
    trainer = openWords(numberedWords(3));
    tapCell(trainer, 0);
    EXPECT_TRUE(driver().isTextVisible("Звук недоступен")) << "a new screen says it again";
}

TEST_F(TrainerSpeechThreadTest, AfterAWordTheDeviceClosesAndNoSilenceIsStreamed) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    const std::string path = env().tempPath("out.raw");
    useDiskSound(path, true);
    TrainerScene* trainer = openWords(numberedWords(3));
    tapCell(trainer, 0);
    ASSERT_FALSE(pf::SpeachWords::soundUnavailable());
    EXPECT_TRUE(pf::AudioPlayer::isDeviceOpen());
    // The main thread closes the device when its queue runs after the end.
    for (int i = 0; i < 500 && pf::AudioPlayer::isDeviceOpen(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        driver().step();
    }
    EXPECT_FALSE(pf::AudioPlayer::isDeviceOpen());
    auto size = [&] {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        return static_cast<long>(file.tellg());
    };
    const long played = size();
    // The word, its tail of 0.1 s of silence and a few buffers more; the
    // device used to stay open and stream silence for good.
    const long word = static_cast<long>(pf::SpeachWords::lastDuration() * 22050) * 2;
    EXPECT_GE(played, word);
    EXPECT_LT(played, word + 22050 / 2 * 2) << "at most half a second of silence after the word";
    driver().advance(1);
    EXPECT_EQ(size(), played) << "nothing streams while nothing plays";
}

}  // namespace
