// The trainer in a wide window: the page in two columns read down the left
// one first (one column when the items fit in it), the page arrows at the
// sides turning pages as the keys do; an upright window has no arrows.
#include <gtest/gtest.h>

#include "app/Common.h"
#include "app/ScreenMetrics.h"
#include "platform/Director.h"
#include "trainer/TrainerFixture.h"

namespace {

// 1366 x 768 with the mid bucket's upright design kept, as the launch sets
// a wide window up.
class TrainerLandscapeTest : public TrainerTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options = TrainerTest::environmentOptions();
        options.frame = {1366, 768};
        return options;
    }
    void SetUp() override {
        TrainerTest::SetUp();
        pf::View* view = pf::Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(768, 1024, pf::ResolutionPolicy::LETTERBOX);
        view->keepVisibleArea();
        fillScreenMetrics(*Common::getInstance(), ResolutionBucket::MID, view->getVisibleSize());
    }
    pf::Node* node(TrainerScene* trainer, const char* name) const { return trainer->getChildByName(name); }
};

TEST_F(TrainerLandscapeTest, AFullPageHasTwoColumnsReadDownTheLeftOneFirst) {
    TrainerScene* trainer = openWords(numberedWords(200));
    ASSERT_TRUE(trainer->isLandscape());
    const int rows = trainer->maxRows();
    ASSERT_GT(rows, 1);
    ASSERT_EQ(trainer->perPage(), 2 * rows);
    ASSERT_EQ(trainer->cellCount(), static_cast<size_t>(2 * rows));
    const pf::Vec2 first = trainer->cellText(0)->getPosition(), second = trainer->cellText(1)->getPosition();
    const pf::Vec2 right = trainer->cellText(static_cast<size_t>(rows))->getPosition();
    EXPECT_EQ(first.x, second.x);
    EXPECT_GT(first.y, second.y);
    EXPECT_GT(right.x, first.x);
    EXPECT_EQ(right.y, first.y);
    EXPECT_EQ(trainer->cellWords()[static_cast<size_t>(rows)], "слово" + std::to_string(rows));
    // The page is wider than the upright area.
    EXPECT_GT(trainer->visibleSize().width, pf::Director::getInstance()->getOpenGLView()->getFittedArea().size.width);
}

TEST_F(TrainerLandscapeTest, ItemsThatFitOneColumnStayInOne) {
    TrainerScene* trainer = openWords(numberedWords(3));
    ASSERT_TRUE(trainer->isLandscape());
    ASSERT_EQ(trainer->cellCount(), 3u);
    EXPECT_EQ(trainer->cellText(0)->getPosition().x, trainer->cellText(2)->getPosition().x);
}

TEST_F(TrainerLandscapeTest, ThePageArrowsTurnPagesAsTheKeysDo) {
    TrainerScene* trainer = openWords(numberedWords(200));
    pf::Node* next = node(trainer, "TrainerPageNext");
    pf::Node* previous = node(trainer, "TrainerPagePrevious");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    const int perPage = trainer->perPage();
    tap(next);
    EXPECT_EQ(trainer->page().start(), perPage);
    tap(previous);
    EXPECT_EQ(trainer->page().start(), 0);
    // Back from the first page wraps to the last, as Page Up does.
    tap(previous);
    const int last = trainer->page().start();
    EXPECT_GT(last, 0);
    driver().key(pf::KeyCode::PAGE_DOWN);
    EXPECT_EQ(trainer->page().start(), 0);
}

TEST_F(TrainerTest, AnUprightTrainerHasOneColumnAndNoPageArrows) {
    TrainerScene* trainer = openWords(numberedWords(200));
    EXPECT_FALSE(trainer->isLandscape());
    EXPECT_EQ(trainer->perPage(), trainer->maxRows());
    EXPECT_EQ(driver().find("TrainerPageNext", true), nullptr);
    EXPECT_EQ(driver().find("TrainerPagePrevious", true), nullptr);
}

}  // namespace
