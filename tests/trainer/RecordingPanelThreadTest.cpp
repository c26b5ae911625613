// Recording in the trainer over SDL's disk driver: a twister read in (the
// espeak-ng speech of it as the capture input), the take saved, listed,
// played and compared with its model; and a capture device that does not
// open.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "audio/Analysis.h"
#include "audio/Recorder.h"
#include "menu/SettingsScene.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/ProcessEnvironment.h"
#include "trainer/TrainerFixture.h"
#include "trainer/TrainerMode.h"
#include "ui/PopUp.h"

namespace {

constexpr const char* kTwister = "Карл у Клары украл кораллы, а Клара у Карла украла кларнет.";
const std::string kTwisterFile = std::string(R"({"objects":[{"text": ")") + kTwister + R"(", "letters": ["К"]}]})";

class RecordingPanelThreadTest : public TrainerTest {
protected:
    void TearDown() override {
        TrainerTest::TearDown();
        harness::setEnvironment("SDL_AUDIODRIVER", "dummy");
        pf::AudioPlayer::restartDriver();
    }
    // The capture reads `input` as fast as it can (SDL_DISKAUDIODELAY=0) and
    // silence after its end, so a take runs to its limit in a few seconds.
    void useDiskCapture(const std::string& input) {
        harness::setEnvironment("SDL_AUDIODRIVER", "disk");
        harness::setEnvironment("SDL_DISKAUDIOFILE", env().tempPath("out.raw"));
        harness::setEnvironment("SDL_DISKAUDIOFILEIN", input);
        harness::setEnvironment("SDL_DISKAUDIODELAY", "0");
        pf::AudioPlayer::restartDriver();
    }
    std::vector<int16_t> writeReading(const std::string& path) {
        std::vector<int16_t> spoken;
        const int rate = pf::SpeachWords::synthesize(kTwister, 150, spoken);
        std::vector<int16_t> input(4800, 0);
        const std::vector<int16_t> speech = audio::resample(spoken.data(), spoken.size(), rate, audio::kTakeRate);
        input.insert(input.end(), speech.begin(), speech.end());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * 2));
        return input;
    }
    TrainerScene* openTwisters() {
        useTwisters(kTwisterFile);
        return open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    }
    void waitForTheTake() {
        for (int i = 0; i < 4000 && audio::Recorder::get().isRecording(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            driver().step();
        }
        ASSERT_FALSE(audio::Recorder::get().isRecording());
        ASSERT_TRUE(audio::Recorder::get().waitUntilIdle(30));
        driver().step();
    }
};

TEST_F(RecordingPanelThreadTest, ATakeIsSavedListedPlayedAndComparedWithItsModel) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    const std::vector<int16_t> input = writeReading(env().tempPath("in.raw"));
    useDiskCapture(env().tempPath("in.raw"));
    TrainerScene* trainer = openTwisters();
    RecordingPanel* panel = trainer->getRecording();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(pf::nodeCast<pf::Widget>(driver().find("RecordPlay"))->isEnabled()) << "no take to play yet";

    ASSERT_TRUE(driver().tapNode("RecordButton"));
    EXPECT_TRUE(audio::Recorder::get().isRecording());
    EXPECT_TRUE(panel->recordButton()->isRecording());
    waitForTheTake();  // the take stops by itself at 120 s
    EXPECT_FALSE(panel->recordButton()->isRecording());

    // On disk, in the index, with what was read.
    const std::vector<audio::TakeInfo>& takes = audio::Recorder::get().takes();
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].mode, "twisters");
    EXPECT_EQ(takes[0].text, kTwister);
    EXPECT_NEAR(takes[0].duration, 120.0, 0.05);
    EXPECT_TRUE(pf::FileUtils::getInstance().isFileExist(audio::Recorder::get().folder() + takes[0].file));
    EXPECT_TRUE(driver().isTextVisible("Сохранено"));
    EXPECT_TRUE(driver().isTextVisible("Записи: 1"));
    EXPECT_EQ(trainer->trainingRecord().takes, 1) << "the history counts the saved take";

    // The panel shows the analysis it was given, and the analysis is the
    // reading's: its speaking time is that of the input.
    ASSERT_NE(panel->comparison(), nullptr);
    EXPECT_TRUE(panel->comparison()->isVisible());
    const audio::Comparison& comparison = panel->lastComparison();
    EXPECT_EQ(panel->comparison()->figureTexts(), RecordingComparison::figureLines(comparison.model, comparison.take));
    const audio::Analysis source = audio::analyze(input, audio::kTakeRate, audio::countVowelLetters(kTwister));
    EXPECT_NEAR(comparison.take.speakingSeconds, source.speakingSeconds, 0.1 * source.speakingSeconds);
    EXPECT_NEAR(comparison.take.pitchMedianHz, source.pitchMedianHz, 0.1 * source.pitchMedianHz);
    EXPECT_GT(comparison.model.speakingSeconds, 0);
    EXPECT_TRUE(driver().isTextVisible(panel->comparison()->figureTexts().front()));

    // Played at the chosen speed: the slowed take lasts twice as long.
    const int opened = pf::AudioPlayer::openCount();
    ASSERT_TRUE(driver().tapNode("RecordSpeed"));
    ASSERT_TRUE(driver().tapNode("RecordSpeed"));
    EXPECT_EQ(panel->speed(), 0.5f);
    EXPECT_TRUE(driver().isTextVisible("Скорость: 0,5×"));
    ASSERT_TRUE(driver().tapNode("RecordPlay"));
    EXPECT_EQ(pf::AudioPlayer::openCount(), opened + 1);
    EXPECT_TRUE(pf::AudioPlayer::isDeviceOpen());
    ASSERT_TRUE(driver().tapNode("RecordModel"));
    ASSERT_TRUE(driver().tapNode("RecordingComparisonClose"));
    EXPECT_FALSE(panel->comparison()->isVisible());

    // Listed, and deleted from the list.
    ASSERT_TRUE(driver().tapNode("RecordTakes"));
    EXPECT_EQ(driver().countText("Последние записи"), 1u);
    ASSERT_TRUE(driver().tapNode("RecordingTakeDelete"));
    ASSERT_TRUE(audio::Recorder::get().waitUntilIdle(10));
    driver().step();
    EXPECT_TRUE(audio::Recorder::get().takes().empty());
    EXPECT_TRUE(driver().isTextVisible("Записей пока нет"));
    EXPECT_TRUE(driver().isTextVisible("Записи"));
}

// A window resized across the wide threshold while a take runs and while its
// comparison is open: the take runs on and is saved for the twister it was
// started on, and the comparison is made again for the new page band.
TEST_F(RecordingPanelThreadTest, ATakeAndItsComparisonSurviveAResizedWindow) {
    if (!startSpeech()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    writeReading(env().tempPath("in.raw"));
    useDiskCapture(env().tempPath("in.raw"));
    pf::View* view = pf::Director::getInstance()->getOpenGLView();
    view->setDesignResolutionSize(768, 1024, pf::ResolutionPolicy::NO_BORDER);
    view->keepVisibleArea();
    TrainerScene* trainer = openTwisters();
    RecordingPanel* panel = trainer->getRecording();
    ASSERT_TRUE(driver().tapNode("RecordButton"));
    ASSERT_TRUE(audio::Recorder::get().isRecording());

    ASSERT_TRUE(driver().resize(1366, 768));
    ASSERT_TRUE(trainer->isLandscape());
    EXPECT_TRUE(audio::Recorder::get().isRecording()) << "the take runs on";
    EXPECT_TRUE(panel->recordButton()->isRecording());
    waitForTheTake();
    ASSERT_EQ(audio::Recorder::get().takes().size(), 1u);
    EXPECT_EQ(audio::Recorder::get().takes()[0].text, kTwister);
    ASSERT_NE(panel->comparison(), nullptr);
    ASSERT_TRUE(panel->comparison()->isVisible());

    // Inside the page's part of the screen in both arrangements.
    const auto inPage = [&] {
        const pf::Rect box = panel->comparison()->getWorldBoundingBox();
        const VisibleArea page = trainer->pageRegion();
        return box.getMinX() >= page.left() - 0.5f && box.getMaxX() <= page.right() + 0.5f;
    };
    EXPECT_TRUE(inPage());
    ASSERT_TRUE(driver().resize(768, 1024));
    ASSERT_FALSE(trainer->isLandscape());
    ASSERT_NE(panel->comparison(), nullptr);
    EXPECT_TRUE(panel->comparison()->isVisible()) << "the comparison stays open";
    EXPECT_TRUE(inPage());
    EXPECT_TRUE(driver().isTextVisible(panel->comparison()->figureTexts().front()));
    EXPECT_TRUE(driver().isTextVisible("Записи: 1"));
}

TEST_F(RecordingPanelThreadTest, WithoutAMicrophoneTheButtonSaysSoAndWaitsForTheNextAttempt) {
    useDiskCapture(env().tempPath("no-such-input.raw"));
    TrainerScene* trainer = openTwisters();
    RecordButton* button = trainer->getRecording()->recordButton();
    driver().key(pf::KeyCode::SPACE);  // Space is the record button's key
    EXPECT_FALSE(audio::Recorder::get().isRecording());
    EXPECT_TRUE(driver().isTextVisible("Микрофон не найден"));
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(driver().tapNode("RecordButton"));  // disabled: nothing happens
    EXPECT_FALSE(audio::Recorder::get().isRecording());
    driver().advance(3.1);
    EXPECT_TRUE(button->isEnabled()) << "the next attempt is possible";
    EXPECT_FALSE(driver().isTextVisible("Микрофон не найден"));
    ASSERT_TRUE(audio::Recorder::get().waitUntilIdle(10));
    EXPECT_TRUE(audio::Recorder::get().takes().empty());
}

TEST_F(RecordingPanelThreadTest, RemovingAllRecordingsAsksFirstAndSaysSoOnceTheyAreGone) {
    // Two takes of ours and a file that is not.
    const std::string folder = pf::FileUtils::getInstance().getWritablePath() + "recordings/";
    audio::TakeStore store(folder);
    std::string error;
    std::vector<int16_t> tone(8000, 1000);
    const std::string bytes = audio::encodeOpus(tone, audio::kTakeRate, error);
    for (int i = 0; i < 2; ++i) {
        audio::TakeInfo take{"", "twisters", kTwister, "2027-01-04T11:15:00Z", 0.5};
        ASSERT_TRUE(store.add(take, bytes, error)) << error;
    }
    std::ofstream(folder + "notes.txt") << "not ours";
    // The real settings, with the sections the modes give.
    registerTrainerModes();
    Navigation::registerScene(SCENE_SETTINGS,
                              [](const SceneRequest& request) { return SettingsScene::createScene(request.opener); });
    TrainerScene* trainer = openTwisters();
    ASSERT_TRUE(audio::Recorder::get().waitUntilIdle(10));
    driver().step();
    EXPECT_TRUE(driver().isTextVisible("Записи: 2"));
    trainer->onMenu();
    ASSERT_TRUE(driver().waitIdle());
    ASSERT_TRUE(driver().scrollTo("Удалить все записи") == std::nullopt);
    ASSERT_TRUE(driver().tapText("Удалить все записи") == std::nullopt);
    EXPECT_TRUE(driver().isTextVisible("Удалить все записи?"));
    EXPECT_EQ(store.load().size(), 2u) << "nothing goes before the answer";
    auto* question = pf::nodeCast<PopUp>(driver().find("RemoveRecordingsQuestion"));
    ASSERT_NE(question, nullptr);
    const pf::Rect yes = question->getYesButton()->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(yes.getMidX(), yes.getMidY()));
    ASSERT_TRUE(audio::Recorder::get().waitUntilIdle(10));
    driver().step();
    EXPECT_TRUE(driver().isTextVisible("Все записи удалены"));
    EXPECT_TRUE(store.load().empty());
    EXPECT_TRUE(audio::Recorder::get().takes().empty());
    EXPECT_TRUE(pf::FileUtils::getInstance().isFileExist(folder + "notes.txt"));
}

}  // namespace
