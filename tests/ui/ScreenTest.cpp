// The screen base and the navigation: opening by type (push, replace, not
// available), going back, the busy guard, the back key and the settings
// opened from a screen, with two openers stacked.
#include <gtest/gtest.h>

#include "app/Constants.h"
#include "app/EventNames.h"
#include "support/LogCapture.h"
#include "ui/Navigation.h"
#include "ui/Screen.h"
#include "ui/UiFixture.h"

namespace {

class ProbeScreen : public Screen<ProbeScreen> {
    PF_NODE_TYPE(ProbeScreen)
    int type = 0;
    int backs = 0;
    int otherKeys = 0;
    int settingsClosed = 0;
    int sceneType() const override { return type; }

protected:
    ProbeScreen() = default;
    bool init(int type_) {
        if (!pf::Layer::init()) return false;
        type = type_;
        return true;
    }
    void onBack() override { ++backs; }
    void onKey(pf::KeyCode, pf::Event*) override { ++otherKeys; }
    void onSettingsClosed() override { ++settingsClosed; }
};

class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Navigation::reset();
        for (int type : {SCENE_FAVORITES, SCENE_WORDS, SCENE_MAIN_MENU})
            Navigation::registerScene(type, [this](const SceneRequest& request) {
                ++created;
                last = request;
                return ProbeScreen::createScene(request.type);
            });
        Navigation::registerScene(SCENE_SETTINGS, [this](const SceneRequest& request) {
            settingsOpener = request.opener;
            return pf::Scene::create();
        });
        Common::getInstance()->previousScene = SCENE_NONE;
        Common::getInstance()->currentScene = SCENE_MAIN_MENU;
        // The fixture's own scene stands in for a launch scene opened elsewhere.
        ASSERT_TRUE(Navigation::open(SCENE_MAIN_MENU, OpenMode::REPLACE));
        settle();
        menu = ProbeScreen::getInstance();
    }
    void TearDown() override {
        Navigation::reset();
        UiTest::TearDown();
    }
    void settle() { driver().advance(Navigation::TRANSITION_SECONDS + 0.1); }
    pf::Director* director() const { return pf::Director::getInstance(); }
    int current() const { return Common::getInstance()->currentScene; }
    int previous() const { return Common::getInstance()->previousScene; }
    void closeSettings() {
        director()->getEventDispatcher()->dispatchCustomEvent(EVENT_CLOSE_SETTINGS);
        settle();
    }

    int created = 0;
    SceneRequest last;
    int settingsOpener = -1;
    ProbeScreen* menu = nullptr;
};

TEST_F(ScreenTest, ReplacingMovesInAndRecordsTheSwitch) {
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Navigation::open(SCENE_FAVORITES, OpenMode::REPLACE));
    EXPECT_EQ(previous(), SCENE_MAIN_MENU);
    EXPECT_EQ(current(), SCENE_FAVORITES);
    driver().step();
    ASSERT_TRUE(director()->isInTransition());
    driver().advance(0.2);
    EXPECT_TRUE(director()->isInTransition()) << "the move-in lasts 0.26 s";
    settle();
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(ProbeScreen::getInstance()->type, SCENE_FAVORITES);
    EXPECT_FALSE(Navigation::isTopPushed());
}

TEST_F(ScreenTest, TheNewScenesSetUpAlreadySeesItsOpenerAsPrevious) {
    int seenPrevious = -1;
    int seenCurrent = -1;
    Navigation::registerScene(SCENE_WORDS, [&](const SceneRequest& request) {
        seenPrevious = previous();
        seenCurrent = current();
        return ProbeScreen::createScene(request.type);
    });
    ASSERT_TRUE(Navigation::open(SCENE_WORDS, OpenMode::PUSH));
    EXPECT_EQ(seenPrevious, SCENE_MAIN_MENU);
    EXPECT_EQ(seenCurrent, SCENE_WORDS);
}

TEST_F(ScreenTest, GoingBackPopsOnlyAPushedSceneAndNeverTheLast) {
    auto words = std::shared_ptr<WordsData>();
    ASSERT_TRUE(Navigation::open(SceneRequest(SCENE_WORDS, words), OpenMode::PUSH));
    settle();
    EXPECT_EQ(last.type, SCENE_WORDS);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_TRUE(Navigation::isTopPushed());

    ASSERT_TRUE(Navigation::goBack(SCENE_MAIN_MENU));
    settle();
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(current(), SCENE_MAIN_MENU) << "the uncovered scene is current again";
    EXPECT_EQ(previous(), SCENE_WORDS);
    EXPECT_EQ(created, 2) << "popping built nothing";

    // The last scene is never popped: going back replaces it.
    EXPECT_FALSE(Navigation::popPushed());
    ASSERT_TRUE(Navigation::goBack(SCENE_FAVORITES));
    settle();
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(current(), SCENE_FAVORITES);
    EXPECT_EQ(created, 3);
}

TEST_F(ScreenTest, AReplacedSceneOverAPushedOneIsNotPopped) {
    ASSERT_TRUE(Navigation::open(SCENE_WORDS, OpenMode::PUSH));
    settle();
    // Through the favorites and back into a trainer: the stack holds two
    // scenes, but the one on top replaced the pushed one.
    ASSERT_TRUE(Navigation::open(SCENE_FAVORITES, OpenMode::REPLACE));
    settle();
    EXPECT_FALSE(Navigation::isTopPushed());
    ASSERT_TRUE(Navigation::goBack(SCENE_MAIN_MENU));
    settle();
    EXPECT_EQ(director()->getSceneStackSize(), 2u) << "replaced, not popped";
    EXPECT_EQ(current(), SCENE_MAIN_MENU);
}

TEST_F(ScreenTest, AMissingSceneIsLoggedAndChangesNothing) {
    harness::LogCapture log(true);
    pf::Scene* before = director()->getSceneOnTop();
    Common::getInstance()->previousScene = SCENE_FAVORITES;
    EXPECT_FALSE(menu->navigate([] { return Navigation::open(SCENE_BUILDER, OpenMode::REPLACE); }));
    EXPECT_TRUE(log.contains("no scene is registered for the pattern builder"));
    EXPECT_FALSE(menu->isBusy()) << "a failed step leaves the screen usable";
    EXPECT_EQ(current(), SCENE_MAIN_MENU);
    EXPECT_EQ(previous(), SCENE_FAVORITES);
    EXPECT_EQ(director()->getSceneOnTop(), before);
}

TEST_F(ScreenTest, BusyBlocksASecondStepUntilTheSceneIsVisibleAgain) {
    ASSERT_TRUE(menu->navigate([] { return Navigation::open(SCENE_WORDS, OpenMode::PUSH); }));
    EXPECT_FALSE(menu->navigate([] { return Navigation::open(SCENE_WORDS, OpenMode::PUSH); }));
    EXPECT_EQ(created, 2);
    settle();
    EXPECT_TRUE(menu->isBusy()) << "still covered";
    Navigation::popPushed();
    settle();
    EXPECT_FALSE(menu->isBusy());
}

TEST_F(ScreenTest, TheBackKeyReachesOnBackAndOtherKeysOnKey) {
    driver().keyBack();
    EXPECT_EQ(menu->backs, 1);
    director()->getEventDispatcher()->dispatchKey(pf::KeyCode::ENTER, false);
    EXPECT_EQ(menu->otherKeys, 1);
    EXPECT_EQ(menu->backs, 1);
}

TEST_F(ScreenTest, TheLiveInstanceIsTheNewestAndClearsWithIt) {
    {
        auto extra = ProbeScreen::create(SCENE_WORDS);
        EXPECT_EQ(ProbeScreen::getInstance(), extra.get());
    }
    EXPECT_EQ(ProbeScreen::getInstance(), nullptr);
}

TEST_F(ScreenTest, SettingsTellTheirOpenerAndCloseIntoIt) {
    ASSERT_TRUE(menu->openSettings());
    EXPECT_EQ(settingsOpener, SCENE_MAIN_MENU);
    EXPECT_TRUE(menu->isBusy());
    EXPECT_EQ(current(), SCENE_MAIN_MENU) << "the settings are no scene type";
    settle();
    closeSettings();
    EXPECT_EQ(menu->settingsClosed, 1);
    EXPECT_FALSE(menu->isBusy());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_FALSE(director()->getEventDispatcher()->hasEventListener(EVENT_CLOSE_SETTINGS));
    closeSettings();
    EXPECT_EQ(menu->settingsClosed, 1) << "the listener went with the handling";
}

// The builder opens the settings and, while they are still open, a trainer
// pushed over them opens its own: each close reaches only its opener.
TEST_F(ScreenTest, TwoStackedOpenersEachReactOnlyToTheirOwnClose) {
    ASSERT_TRUE(menu->openSettings());
    settle();
    ASSERT_TRUE(Navigation::open(SCENE_WORDS, OpenMode::PUSH));
    settle();
    ProbeScreen* trainer = ProbeScreen::getInstance();
    ASSERT_NE(trainer, menu);
    ASSERT_TRUE(trainer->openSettings());
    settle();
    EXPECT_EQ(settingsOpener, SCENE_WORDS);

    closeSettings();
    EXPECT_EQ(trainer->settingsClosed, 1);
    EXPECT_FALSE(trainer->isBusy());
    EXPECT_EQ(menu->settingsClosed, 0);
    EXPECT_TRUE(menu->isSettingsOpen());
    EXPECT_EQ(director()->getSceneStackSize(), 3u) << "only the trainer's settings were popped";

    closeSettings();
    EXPECT_EQ(trainer->settingsClosed, 1) << "the trainer's settings are closed; nothing of the trainer reacts";
    EXPECT_EQ(menu->settingsClosed, 0) << "the trainer, not the menu's settings, is in front";

    ASSERT_TRUE(Navigation::popPushed());
    settle();
    closeSettings();
    EXPECT_EQ(menu->settingsClosed, 1);
    EXPECT_FALSE(menu->isBusy());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(ScreenTest, AFreedOpenerTakesItsListenerAlong) {
    auto* dispatcher = director()->getEventDispatcher();
    // Another scene's listener for the same event must survive.
    auto other = dispatcher->addCustomEventListener(EVENT_CLOSE_SETTINGS, [](pf::EventCustom*) {});
    ASSERT_TRUE(Navigation::open(SCENE_WORDS, OpenMode::PUSH));
    settle();
    pf::Ptr<pf::Node> trainer = ProbeScreen::getInstance()->self();
    ASSERT_TRUE(ProbeScreen::getInstance()->openSettings());
    trainer->removeFromParent();
    trainer.reset();
    EXPECT_TRUE(other->isRegistered());
    dispatcher->removeEventListener(other);
    EXPECT_FALSE(dispatcher->hasEventListener(EVENT_CLOSE_SETTINGS));
}

}  // namespace
