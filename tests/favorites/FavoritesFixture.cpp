#include "favorites/FavoritesFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Constants.h"
#include "app/ScreenMetrics.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerState.h"
#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/Sprite.h"
#include "ui/Navigation.h"

harness::EnvironmentOptions FavoritesTest::screen(bool landscape) {
    harness::EnvironmentOptions options;
    options.frame = landscape ? pf::Size(1024, 768) : pf::Size(768, 1024);
    options.design = {768, 1024};
    options.contentScaleFactor = 2.0f;
    return options;
}

void FavoritesTest::SetUp() {
    HeadlessTest::SetUp();
    Common& common = *Common::getInstance();
    fillScreenMetrics(common, ResolutionBucket::MID, pf::Director::getInstance()->getVisibleSize());
    common.loadLayout();
    common.patternsPathes.clear();
    common.previousScene = SCENE_MAIN_MENU;
    common.currentScene = SCENE_FAVORITES;
    folder = env().dataDir() + "patterns_h3B/";
    std::filesystem::create_directories(folder);
    c_patternsFolder = folder;
    pf::Application::getInstance().setBusyProbe(workerBusy);
    Navigation::reset();
    for (int type :
         {int{SCENE_BUILDER}, int{SCENE_WORDS}, int{SCENE_SYLLABLES}, int{SCENE_MAIN_MENU}, SCENE_SETTINGS}) {
        Navigation::registerScene(type, [this](const SceneRequest& request) {
            opened.push_back({request.type, request.words, request.opener});
            return pf::Scene::create();
        });
    }
}

void FavoritesTest::TearDown() {
    favorites = nullptr;
    HeadlessTest::TearDown();
    Navigation::reset();
    Common::getInstance()->patternsPathes.clear();
    c_patternsFolder.clear();
}

void FavoritesTest::savePattern(const std::string& name, const std::vector<std::string>& words,
                                const std::string& syllable) {
    WordsData data;
    data.name = name;
    data.activePatterns = {syllable};
    data.fullPatterns.push_back(syllable);
    for (const std::string& word : words) data.words.push_back(word, syllable);
    saveWordsData(data);
    Common::getInstance()->patternsPathes.push_back(name);
}

void FavoritesTest::show(const pf::Ptr<pf::Scene>& scene) {
    pf::Director* director = pf::Director::getInstance();
    if (!director->getRunningScene()) {
        runScene(scene);
        return;
    }
    director->replaceScene(scene);
    driver().step();
}

SceneChoosePatterns* FavoritesTest::open() {
    show(SceneChoosePatterns::createScene());
    favorites = SceneChoosePatterns::getInstance();
    EXPECT_NE(favorites, nullptr);
    settle();
    return favorites;
}

pf::Widget* FavoritesTest::savedRow(size_t index) const { return favorites->getSavedList()->getItem(index); }

pf::Widget* FavoritesTest::trainingRow(size_t index) const { return favorites->getTrainingList()->getItem(index); }

std::vector<std::string> FavoritesTest::trainingNames() const {
    std::vector<std::string> names;
    for (const auto& row : favorites->getTrainingList()->getItems())
        names.push_back(static_cast<patternData*>(row->getUserData())->name);
    return names;
}

pf::Color3B FavoritesTest::rowColour(pf::Widget* row) const { return row->getChildByName("RowBackground")->getColor(); }

void FavoritesTest::tap(pf::Node* node) {
    const pf::Rect box = node->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMidX(), box.getMidY()));
}

void FavoritesTest::settle() { ASSERT_TRUE(driver().waitIdle(20.0)); }
