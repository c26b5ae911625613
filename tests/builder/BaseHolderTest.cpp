#include <gtest/gtest.h>

#include "app/Constants.h"
#include "builder/BaseHolder.h"
#include "builder/BuilderFixture.h"
#include "support/LogCapture.h"

namespace {

using Phase = pf::EventTouch::Phase;

class BaseHolderTest : public BuilderPiecesTest {};

TEST_F(BaseHolderTest, WidthScalesTheImagesAndAWideTileDoublesIt) {
    auto normal = BaseHolder::create("щ", SYLLABLE_ELEMENT_LETTER, 40, false);
    auto wide = BaseHolder::create("[•]", SYLLABLE_ELEMENT_VOWEL, 40, true);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(wide, nullptr);
    const pf::Size image = normal->getContainer()->getContentSize();
    EXPECT_FLOAT_EQ(normal->getTileScale(), 40 / image.width);
    EXPECT_FLOAT_EQ(normal->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(normal->getContentSize().height, image.height * 40 / image.width);
    EXPECT_FLOAT_EQ(wide->getTileWidth(), 80);
    EXPECT_FLOAT_EQ(wide->getContentSize().width, 80);
    EXPECT_EQ(normal->getName(), "baseHolder");
    EXPECT_EQ(normal->getRaised()->getRotation(), 90);
    EXPECT_EQ(wide->getRaised()->getRotation(), 0);
    EXPECT_FALSE(normal->getRaised()->isVisible());
    EXPECT_NEAR(normal->getLabel()->getFontSize(), 0.72f * normal->getContentSize().height, 0.01f);
}

TEST_F(BaseHolderTest, ShowsTheCapitalAndPostsTheLowerCaseLetter) {
    auto key = tile("й");
    EXPECT_EQ(key->getLabel()->getString(), "Й");
    driver().tapDesign(centreOf(key->getContainer()));
    EXPECT_EQ(pressed, (std::vector<std::string>{"й"}));
    EXPECT_TRUE(key->getContainer()->isVisible());
    EXPECT_FALSE(key->getRaised()->isVisible());
}

TEST_F(BaseHolderTest, TouchOutsideOrOnAHiddenTileIsNotClaimed) {
    auto key = tile("р");
    const pf::Rect box = key->getContainer()->getWorldBoundingBox();
    driver().tapDesign(pf::Vec2(box.getMaxX() + 3, box.getMidY()));
    key->setVisible(false);
    driver().tapDesign(centreOf(key->getContainer()));
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(baseTouches, 2);
    EXPECT_TRUE(key->getContainer()->isVisible());
}

TEST_F(BaseHolderTest, SlidingOutAndBackInPostsOnceAndEndingOutsidePostsNothing) {
    auto key = tile("р");
    const pf::Vec2 inside = centreOf(key->getContainer());
    const pf::Vec2 outside = inside + pf::Vec2(0, 3 * key->getContentSize().height);

    touch(Phase::BEGAN, inside);
    EXPECT_TRUE(key->getRaised()->isVisible());
    EXPECT_FLOAT_EQ(key->getLabel()->getPositionY() - key->getContainer()->getPositionY(),
                    key->getContainer()->getContentSize().height);
    touch(Phase::MOVED, outside);
    EXPECT_FALSE(key->getRaised()->isVisible());
    EXPECT_TRUE(key->getContainer()->isVisible());
    touch(Phase::MOVED, inside);
    EXPECT_TRUE(key->getRaised()->isVisible());
    touch(Phase::ENDED, inside);
    EXPECT_EQ(pressed.size(), 1u);

    touch(Phase::BEGAN, inside);
    touch(Phase::MOVED, outside);
    touch(Phase::ENDED, outside);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_FALSE(key->getRaised()->isVisible());
}

TEST_F(BaseHolderTest, InactiveTileIsHalfOpaqueAndDeafUntilActiveAgain) {
    auto key = tile("р");
    key->setActive(false);
    EXPECT_EQ(key->getLabel()->getDisplayedOpacity(), 128);
    driver().tapDesign(centreOf(key->getContainer()));
    EXPECT_FALSE(key->press());
    EXPECT_TRUE(pressed.empty());
    key->setActive(true);
    EXPECT_EQ(key->getLabel()->getDisplayedOpacity(), 255);
    driver().tapDesign(centreOf(key->getContainer()));
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(BaseHolderTest, PressFromTheKeyboardNeedsAShownActiveTileWithTouches) {
    auto key = tile("р");
    EXPECT_TRUE(key->press());
    key->setVisible(false);
    EXPECT_FALSE(key->press());
    auto untouchable = BaseHolder::create("л", SYLLABLE_ELEMENT_LETTER, 60, false);
    base->addChild(untouchable);
    EXPECT_FALSE(untouchable->press());
    EXPECT_EQ(pressed, (std::vector<std::string>{"р"}));
}

TEST_F(BaseHolderTest, SameTextTwiceOnlyWarns) {
    harness::LogCapture log(true);
    auto key = tile("р");
    key->setupContent("р");
    EXPECT_EQ(log.count("Warning content the same"), 1u);
    EXPECT_EQ(key->getLabel()->getString(), "Р");
}

}  // namespace
