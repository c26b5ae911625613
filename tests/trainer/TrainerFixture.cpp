#include "trainer/TrainerFixture.h"

#include <fstream>

#include "app/Common.h"
#include "app/ScreenMetrics.h"
#include "audio/Recorder.h"
#include "engine/Twisters.h"
#include "platform/Director.h"
#include "platform/HostServices.h"
#include "platform/Settings.h"

harness::EnvironmentOptions TrainerTest::environmentOptions() const {
    harness::EnvironmentOptions options;
    options.frame = {768, 1024};
    options.design = {768, 1024};
    options.contentScaleFactor = 2.0f;
    return options;
}

void TrainerTest::SetUp() {
    HeadlessTest::SetUp();
    Common& common = *Common::getInstance();
    fillScreenMetrics(common, ResolutionBucket::MID, pf::Director::getInstance()->getVisibleSize());
    common.loadLayout();
    pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 4);
    Navigation::reset();
    registerTrainerModes();
    for (int type : {int{SCENE_MAIN_MENU}, int{SCENE_FAVORITES}, SCENE_SETTINGS}) {
        Navigation::registerScene(type, [this](const SceneRequest& request) {
            opened.push_back(request);
            return pf::Scene::create();
        });
    }
    auto scene = pf::Scene::create();
    builder = scene.get();
    runScene(scene);
}

void TrainerTest::TearDown() {
    // The recorder's thread posts to this test's director; it finishes first.
    audio::Recorder::get().waitUntilIdle(10);
    HeadlessTest::TearDown();
    audio::Recorder::get().reset();
    Navigation::reset();
    c_all_twistes_path.clear();
}

TrainerScene* TrainerTest::open(int type, std::shared_ptr<WordsData> words, OpenMode mode, int opener) {
    Common::getInstance()->currentScene = opener;
    EXPECT_TRUE(Navigation::open(SceneRequest(type, std::move(words)), mode));
    EXPECT_TRUE(driver().waitIdle());
    TrainerScene* trainer = TrainerScene::getInstance();
    EXPECT_NE(trainer, nullptr);
    return trainer;
}

TrainerScene* TrainerTest::openWords(const std::vector<WordPair>& words, OpenMode mode) {
    auto data = std::make_shared<WordsData>();
    data->words = words;
    return open(SCENE_WORDS, data, mode);
}

std::vector<WordPair> TrainerTest::numberedWords(int count) {
    std::vector<WordPair> words;
    for (int i = 0; i < count; ++i) words.emplace_back("слово" + std::to_string(i), "сл");
    return words;
}

pf::Vec2 TrainerTest::bandPoint(float fx) const {
    Common* common = Common::getInstance();
    const pf::Vec2 top = common->getLayoutPosition("mainBorderTop");
    const pf::Vec2 bottom = common->getLayoutPosition("trainingBorderBottom");
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    return pf::Vec2(top.x + fx * width, (top.y + bottom.y) / 2);
}

void TrainerTest::swipeLeft() { driver().swipeDesign(bandPoint(0.8f), bandPoint(0.2f)); }

void TrainerTest::swipeRight() { driver().swipeDesign(bandPoint(0.2f), bandPoint(0.8f)); }

void TrainerTest::tap(pf::Node* node) {
    const pf::Rect box = node->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
}

void TrainerTest::tapCell(TrainerScene* trainer, size_t index) { tap(trainer->cellText(index)); }

bool TrainerTest::startSpeech() {
    pf::SpeachWords::init();
    pf::SpeachWords::waitUntilStarted(10);
    return pf::SpeachWords::getState();
}

void TrainerTest::useTwisters(const std::string& json) {
    const std::string path = env().tempPath("twisters.json");
    std::ofstream(path) << json;
    c_all_twistes_path = path;
}
