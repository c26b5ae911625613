#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/Constants.h"
#include "engine/WorkerState.h"
#include "favorites/FavoritesFixture.h"
#include "favorites/PopUpDeletePattern.h"
#include "favorites/SceneChoosePatterns.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/FocusRing.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"
#include "ui/InfoPopUp.h"
#include "ui/LoaderSpinner.h"
#include "ui/Navigation.h"

namespace {

constexpr pf::Color3B EVEN{242, 237, 229};
constexpr pf::Color3B ODD{242, 237, 226};

class SceneChoosePatternsTest : public FavoritesTest {
protected:
    // Three saved patterns: A (р), B (м), C (л).
    void saveThree() {
        savePattern("result_р", {"рама", "мир"}, "р");
        savePattern("result_м", {"мама", "рама"}, "м");
        savePattern("result_л", {"лама"}, "л");
    }
    PopUpDeletePattern* deletePopUp() const {
        return pf::nodeCast<PopUpDeletePattern>(favorites->getChildByName("PopUpDeletePattern"));
    }
    // Single taps on saved rows, far enough apart to be no double tap.
    void select(std::initializer_list<size_t> rows) {
        for (size_t row : rows) {
            tap(savedRow(row));
            driver().advance(0.5);
        }
    }
    pf::Button* button(const char* name) const { return pf::nodeCast<pf::Button>(favorites->getChildByName(name)); }
    std::string stored() const { return pf::Settings::getInstance().getStringForKey("patterns_saved_data"); }
};

TEST_F(SceneChoosePatternsTest, WithoutSavedPatternsTheAddHintOpensTheBuilder) {
    open();
    EXPECT_TRUE(favorites->getSavedList()->getItems().empty());
    ASSERT_TRUE(driver().isTextVisible("Добавьте шаблоны для тренировки"));
    EXPECT_FALSE(driver().isTextVisible("Выберите шаблоны из списка слева"));
    EXPECT_EQ(favorites->getChildByName("FavoritesTutorial"), nullptr);
    tap(favorites->getChildByName("FavoritesAddHint"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_BUILDER);
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_BUILDER);
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_FAVORITES);
}

TEST_F(SceneChoosePatternsTest, NothingSelectedShowsTheSelectHintAndDisablesTheButtons) {
    saveThree();
    open();
    EXPECT_TRUE(driver().isTextVisible("Выберите шаблоны из списка слева"));
    for (const char* name : {"FavoritesWords", "FavoritesSyllable", "FavoritesClear"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(button("FavoritesClear")->isVisible());
    tap(savedRow(0));
    EXPECT_FALSE(driver().isTextVisible("Выберите шаблоны из списка слева"));
    for (const char* name : {"FavoritesWords", "FavoritesSyllable", "FavoritesClear"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("FavoritesClear")->isVisible());
}

// One rule colours a row when it is made and when it is unselected again.
TEST_F(SceneChoosePatternsTest, UnselectingRestoresTheRowsOwnColour) {
    saveThree();
    open();
    const pf::Color3B expected[] = {EVEN, ODD, EVEN};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rowColour(savedRow(i)), expected[i]) << i;
    select({0, 1, 2});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rowColour(savedRow(i)), SceneChoosePatterns::SELECTED_ROW_COLOR) << i;
    tap(trainingRow(1));  // unselects the second row
    settle();
    EXPECT_EQ(rowColour(savedRow(1)), ODD);
    tap(button("FavoritesClear"));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rowColour(savedRow(i)), expected[i]) << i;
    EXPECT_TRUE(favorites->getTrainingList()->getItems().empty());
}

TEST_F(SceneChoosePatternsTest, TrainingListKeepsTheOrderOfSelection) {
    saveThree();
    open();
    select({0, 2, 1});
    EXPECT_EQ(trainingNames(), (std::vector<std::string>{"result_р", "result_л", "result_м"}));
    EXPECT_TRUE(driver().isTextVisible("Л"));
}

TEST_F(SceneChoosePatternsTest, QuickSecondTapOffersDeletionASlowOneDisablesTheRow) {
    saveThree();
    open();
    tap(savedRow(0));
    tap(savedRow(0));
    ASSERT_NE(deletePopUp(), nullptr);
    EXPECT_EQ(deletePopUp()->getPatternIndex(), 0);
    EXPECT_TRUE(savedRow(0)->isEnabled());
    driver().keyBack();  // closes the pop-up only
    EXPECT_EQ(deletePopUp(), nullptr);
    EXPECT_TRUE(opened.empty());

    select({1, 1});
    EXPECT_EQ(deletePopUp(), nullptr);
    EXPECT_FALSE(savedRow(1)->isEnabled());
    tap(trainingRow(1));
    settle();
    EXPECT_TRUE(savedRow(1)->isEnabled());
    EXPECT_EQ(trainingNames(), std::vector<std::string>{"result_р"});
}

// A desktop user asks for the deletion with a right click or with Delete on
// the ringed row; a second question never opens over the first.
TEST_F(SceneChoosePatternsTest, RightClickAndDeleteKeyOfferTheDeletionOfThatRowOnly) {
    saveThree();
    open();
    const auto centre = [](pf::Node* node) {
        const pf::Rect box = node->getWorldBoundingBox();
        return pf::Vec2(box.getMidX(), box.getMidY());
    };
    driver().secondaryClickDesign(centre(savedRow(2)));
    ASSERT_NE(deletePopUp(), nullptr);
    EXPECT_EQ(deletePopUp()->getPatternIndex(), 2);
    driver().secondaryClickDesign(centre(savedRow(1)));
    EXPECT_EQ(deletePopUp()->getPatternIndex(), 2) << "the pop-up covers the list";
    driver().key(pf::KeyCode::DELETE_KEY);
    const auto& children = favorites->getChildren();
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](const auto& child) { return child->getName() == "PopUpDeletePattern"; }),
              1);
    driver().keyBack();
    ASSERT_EQ(deletePopUp(), nullptr);

    driver().secondaryClickDesign(centre(button("FavoritesBack")));
    EXPECT_EQ(deletePopUp(), nullptr) << "a right click beside the list";
    driver().key(pf::KeyCode::DELETE_KEY);
    EXPECT_EQ(deletePopUp(), nullptr) << "Delete with no row in the ring";

    pf::FocusRing& ring = *pf::Director::getInstance()->getFocusRing();
    for (int moves = 0; moves < 40 && ring.focused() != savedRow(1); ++moves) ring.move(true);
    ASSERT_EQ(ring.focused(), savedRow(1));
    driver().key(pf::KeyCode::DELETE_KEY);
    ASSERT_NE(deletePopUp(), nullptr);
    EXPECT_EQ(deletePopUp()->getPatternIndex(), 1);
    EXPECT_TRUE(opened.empty());
}

// The training rows point to the records of the saved rows: deleting a
// selected pattern must not leave a training row behind on a freed record.
TEST_F(SceneChoosePatternsTest, DeletingClearsTheTrainingListRenumbersAndKeepsTheCacheFile) {
    saveThree();
    open();
    select({2});
    tap(savedRow(1));
    tap(savedRow(1));
    ASSERT_NE(deletePopUp(), nullptr);
    harness::LogCapture log(true);
    tap(deletePopUp()->getYesButton());
    settle();
    EXPECT_EQ(deletePopUp(), nullptr);
    EXPECT_TRUE(favorites->getTrainingList()->getItems().empty());
    ASSERT_EQ(favorites->getRecords().size(), 2u);
    EXPECT_EQ(favorites->getRecords()[1]->name, "result_л");
    EXPECT_EQ(favorites->getRecords()[1]->index, 1);
    EXPECT_EQ(favorites->getRecords()[1]->tapCount, 0);
    EXPECT_EQ(rowColour(savedRow(1)), ODD);
    EXPECT_EQ(stored(), "result_р result_л");
    EXPECT_TRUE(std::filesystem::exists(folder + "result_м"));
    EXPECT_TRUE(log.contains("try to send ananlitics Event: tap_remove_pattern"));
    EXPECT_TRUE(driver().isTextVisible("Выберите шаблоны из списка слева"));
}

TEST_F(SceneChoosePatternsTest, IndexOutsideTheListIsIgnored) {
    saveThree();
    open();
    for (long index : {-1L, 3L, 1000L}) favorites->removePatternWithIndex(index);
    EXPECT_EQ(favorites->getRecords().size(), 3u);
    EXPECT_EQ(Common::getInstance()->patternsPathes.size(), 3u);
}

// The merge runs on the worker, so these also run under ThreadSanitizer.
class FavoritesMergeThreadTest : public SceneChoosePatternsTest {};

TEST_F(FavoritesMergeThreadTest, WordsMergeTheTrainingListAndReplaceTheSceneWithTheTrainer) {
    saveThree();
    open();
    select({0, 1});
    harness::LogCapture log(true);
    tap(button("FavoritesWords"));
    tap(button("FavoritesWords"));  // a second press while busy starts nothing
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_WORDS);
    ASSERT_NE(opened[0].words, nullptr);
    EXPECT_EQ(opened[0].words->words,
              (std::vector<WordPair>{{"мама", "м"}, {"мир", "р"}, {"рама", "м"}, {"рама", "р"}}));
    EXPECT_EQ(log.count("try to read"), 2u);
    EXPECT_EQ(Common::getInstance()->currentScene, SCENE_WORDS);
    EXPECT_EQ(Common::getInstance()->previousScene, SCENE_FAVORITES);
    EXPECT_EQ(Common::getInstance()->tickTimerInstance("prepare patterns", false), 0.f);
}

TEST_F(FavoritesMergeThreadTest, SyllablesHandTheMergedSyllablesAndEraseTheTimer) {
    saveThree();
    open();
    select({2, 0});
    tap(button("FavoritesSyllable"));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_SYLLABLES);
    EXPECT_EQ(opened[0].words->fullPatterns, (std::vector<std::string>{"л", "р"}));
    EXPECT_EQ(Common::getInstance()->tickTimerInstance("prepare patterns", false), 0.f);
}

// A cache file that does not parse, or parses with a member of the wrong
// type, ends the merge early: no partial (or empty) training opens, the user
// is told, the overlay goes, the scene takes taps again. Only the file that
// does not parse is deleted; the other is kept as it is.
TEST_F(FavoritesMergeThreadTest, IncompleteMergeStaysWithoutOverlayOrTimer) {
    struct Case {
        const char* what;
        const char* text;
        bool deleted;
    };
    const Case cases[] = {
        {"cut short", "{\"words\":[", true},
        {"a member of the wrong type", "{\"pathToPatterns\":\"result_м\",\"words\":{}}", false},
    };
    saveThree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        std::ofstream(folder + "result_м") << c.text;
        open();
        select({1, 0});
        tap(button("FavoritesWords"));
        // Not settle(): the notice closes itself after a while.
        while (workerBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int frame = 0; frame < 3; ++frame) driver().step();
        EXPECT_TRUE(driver().isTextVisible("Не удалось прочитать сохранённый шаблон. Наберите его заново."));
        settle();
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(LoaderSpinner::getIncstance(), nullptr);
        EXPECT_FALSE(favorites->isBusy());
        EXPECT_EQ(Common::getInstance()->tickTimerInstance("prepare patterns", false), 0.f);
        EXPECT_EQ(std::filesystem::exists(folder + "result_м"), !c.deleted);
        tap(button("FavoritesBack"));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].type, SCENE_MAIN_MENU);
    }
}

// The merge's completion runs on the worker and must hold no strong
// reference to the scene: a scene dropped meanwhile is freed at once, on the
// main thread, and the late completion finds nothing to do.
TEST_F(FavoritesMergeThreadTest, SceneDroppedDuringTheMergeIsFreedAndTheCompletionIgnored) {
    saveThree();
    open();
    tap(savedRow(0));
    std::weak_ptr<pf::Node> weak = favorites->shared_from_this();
    favorites->onTrainWords();
    // No frame runs before the scene is gone, so its completion cannot have
    // run, whether the worker has finished or not.
    favorites->removeFromParent();
    favorites = nullptr;
    EXPECT_TRUE(weak.expired());
    settle();
    EXPECT_TRUE(opened.empty());
}

TEST_F(SceneChoosePatternsTest, BackKeyAndBackButtonReturnToTheMainMenuOnce) {
    saveThree();
    open();
    driver().keyBack();
    tap(button("FavoritesBack"));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_MAIN_MENU);
}

TEST_F(SceneChoosePatternsTest, MenuOpensTheSettingsForTheFavorites) {
    open();
    tap(button("FavoritesMenu"));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].type, SCENE_SETTINGS);
    EXPECT_EQ(opened[0].opener, SCENE_FAVORITES);
}

TEST_F(SceneChoosePatternsTest, TutorialShowsWithFourPatternsUntilItWasShownFourTimes) {
    saveThree();
    auto tutorial = [this] {
        show(SceneChoosePatterns::createScene());  // no settling: the tip closes itself after 5 s
        return SceneChoosePatterns::getInstance()->getChildByName("FavoritesTutorial");
    };
    EXPECT_EQ(tutorial(), nullptr) << "three patterns";
    savePattern("result_к", {"кот"}, "к");
    pf::Settings::getInstance().setIntegerForKey("tutorial_chPt_counter", 3);
    EXPECT_NE(tutorial(), nullptr);
    EXPECT_EQ(pf::Settings::getInstance().getIntegerForKey("tutorial_chPt_counter", 0), 4);
    EXPECT_EQ(tutorial(), nullptr);
}

// Desktop: the mouse wheel scrolls the list under the pointer, each on its own.
TEST_F(SceneChoosePatternsTest, WheelScrollsTheListUnderThePointer) {
    const std::string letters[] = {"б", "в", "г", "д", "ж", "з", "к", "л", "м", "н", "п", "р", "с", "т", "ф"};
    for (const std::string& letter : letters) savePattern("result_" + letter, {letter + "ама"}, letter);
    open();
    const auto centre = [](pf::ListView* list) {
        const pf::Rect box = list->getWorldBoundingBox();
        return pf::Vec2(box.getMidX(), box.getMidY());
    };
    ASSERT_TRUE(pf::ListView::scrollAt(centre(favorites->getSavedList()), 120));
    EXPECT_GT(favorites->getSavedList()->getScrollOffset(), 0.f);
    EXPECT_EQ(favorites->getTrainingList()->getScrollOffset(), 0.f);
}

// On a frame wider than the design the visible origin is not 0; the lists
// and their bottom border must still line up.
class FavoritesLandscapeTest : public FavoritesTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return screen(true); }
};

TEST_F(FavoritesLandscapeTest, BordersAndHintsSitOnTheLists) {
    open();
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    ASSERT_GT(origin.y, 0.f);
    const pf::Rect list = favorites->getSavedList()->getWorldBoundingBox();
    auto* borders = pf::nodeCast<pf::DrawNode>(favorites->getChildByName("FavoritesBorders"));
    ASSERT_NE(borders, nullptr);
    ASSERT_EQ(borders->getLines().size(), 2u);
    EXPECT_FLOAT_EQ(borders->getLines()[1].from.y, list.getMinY() - 4);
    EXPECT_FLOAT_EQ(borders->getLines()[1].from.x, origin.x);
    const pf::Rect hint = favorites->getChildByName("FavoritesAddHint")->getWorldBoundingBox();
    EXPECT_NEAR(hint.getMidY(), list.getMidY(), 0.5f);
}

}  // namespace
