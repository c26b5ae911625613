// The keyboard focus ring over real widgets: the stops of the screen in
// front and their order, Tab and Shift+Tab, Enter and Space, a layer that
// takes every touch, the preferred stop of a pop-up, and the hover look.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/FocusRing.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "support/HeadlessTest.h"

namespace {

using pf::KeyCode;
using pf::Vec2;

class FocusRingTest : public harness::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene = pf::Scene::create();
        runScene(scene);
    }

    pf::FocusRing& ring() { return *pf::Director::getInstance()->getFocusRing(); }

    // An image-less 80 x 40 button centred at (x, y) that notes its clicks.
    pf::Ptr<pf::Button> button(const std::string& name, float x, float y, pf::Node* parent = nullptr) {
        auto b = pf::Button::create();
        b->setName(name);
        b->setContentSize(pf::Size(80, 40));
        b->setPosition(x, y);
        b->addClickEventListener([this, name](pf::Widget*) { clicks.push_back(name); });
        (parent ? parent : scene.get())->addChild(b);
        return b;
    }

    std::vector<std::string> stopNames() {
        std::vector<std::string> names;
        for (pf::Node* w : ring().focusables()) names.push_back(w->getName());
        return names;
    }
    std::string focusedName() {
        pf::Node* w = ring().focused();
        return w ? w->getName() : "";
    }
    void press(KeyCode key) { driver().key(key); }

    pf::Ptr<pf::Scene> scene;
    std::vector<std::string> clicks;
};

TEST_F(FocusRingTest, StopsAreTheReachableWidgetsInReadingOrderAndTabWrapsBothWays) {
    button("right top", 400, 900);
    button("left top", 100, 905);  // a little off the row's line, still the same row
    button("middle", 250, 500);
    button("bottom", 250, 100);
    button("disabled", 250, 300)->setEnabled(false);
    button("hidden", 250, 200)->setVisible(false);
    auto row = button("row", 250, 700);
    button("inside the row", 10, 10, row.get());
    button("off screen", 900, 500);
    // A small layer listening on its own (a letter tile) is a stop too.
    auto tile = pf::Layer::create();
    tile->setName("tile");
    tile->setContentSize(pf::Size(40, 40));
    tile->setPosition(380, 480);
    auto tileTouches = pf::EventListenerTouchOneByOne::create();
    tileTouches->setSwallowTouches(true);
    tileTouches->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tileTouches, tile.get());
    scene->addChild(tile);
    EXPECT_EQ(stopNames(), (std::vector<std::string>{"left top", "right top", "row", "middle", "tile", "bottom"}));

    EXPECT_EQ(focusedName(), "") << "no ring until the keyboard is used";
    press(KeyCode::TAB);
    EXPECT_EQ(focusedName(), "left top");
    for (int i = 0; i < 5; ++i) press(KeyCode::TAB);
    EXPECT_EQ(focusedName(), "bottom");
    press(KeyCode::TAB);
    EXPECT_EQ(focusedName(), "left top");
    press(KeyCode::BACK_TAB);
    EXPECT_EQ(focusedName(), "bottom");
}

TEST_F(FocusRingTest, EnterAndSpacePressTheRingedWidgetAndOtherwiseGoOnToTheScene) {
    button("a", 100, 500);
    button("b", 300, 500);
    std::vector<std::string> sceneKeys;
    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode key, pf::Event*) { sceneKeys.push_back(std::to_string(int(key))); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene.get());

    press(KeyCode::ENTER);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(sceneKeys, (std::vector<std::string>{"35"})) << "nothing ringed: Enter is the scene's";
    press(KeyCode::TAB);
    press(KeyCode::TAB);
    press(KeyCode::ENTER);
    press(KeyCode::SPACE);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(sceneKeys.size(), 1u) << "a pressed widget keeps the key";

    // A tap means the mouse is in use: the ring steps aside.
    driver().tapDesign(Vec2(100, 500));
    EXPECT_EQ(focusedName(), "");
    EXPECT_EQ(clicks.back(), "a");
}

TEST_F(FocusRingTest, ALayerTakingEveryTouchIsTheScreenInFrontWithItsPreferredStop) {
    button("under", 250, 800);
    press(KeyCode::TAB);
    ASSERT_EQ(focusedName(), "under");

    auto popUp = pf::Layer::create();
    auto swallow = pf::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, popUp.get());
    button("yes", 150, 400, popUp.get());
    auto no = button("no", 350, 400, popUp.get());
    ring().preferFocus(no.get());
    scene->addChild(popUp);

    EXPECT_EQ(stopNames(), (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(focusedName(), "no") << "the pop-up's safe answer is ringed at once";
    press(KeyCode::TAB);
    press(KeyCode::ENTER);
    EXPECT_EQ(clicks, (std::vector<std::string>{"yes"}));

    popUp->removeFromParent();
    EXPECT_EQ(stopNames(), (std::vector<std::string>{"under"}));
    EXPECT_EQ(focusedName(), "") << "a new screen in front starts without a ring";
}

// A settings row listens through its label, a list row through the list:
// both are stops, and Enter taps where they listen.
TEST_F(FocusRingTest, ARowListeningThroughAPartOfItIsOneStopAndEnterTapsThatPart) {
    auto row = pf::Widget::create();
    row->setName("row");
    row->setContentSize(pf::Size(400, 40));
    row->setPosition(250, 600);
    scene->addChild(row);
    auto label = pf::Node::create();
    label->setContentSize(pf::Size(100, 40));
    label->setPosition(20, 0);
    row->addChild(label);
    int taps = 0;
    auto listener = pf::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](pf::Touch* touch, pf::Event*) {
        const pf::Rect box = label->getWorldBoundingBox();
        return box.containsPoint(touch->getLocation());
    };
    listener->onTouchEnded = [&](pf::Touch*, pf::Event*) { ++taps; };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, label.get());
    button("below", 250, 300);
    EXPECT_EQ(stopNames(), (std::vector<std::string>{"row", "below"}));
    press(KeyCode::TAB);
    press(KeyCode::ENTER);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(focusedName(), "row") << "the ring's own tap leaves it in place";
}

// Rows of a long list, below the screen's edge, are stops too: the ring
// scrolls the list to the one it moves to, and Enter selects that one.
TEST_F(FocusRingTest, TheRingScrollsAListToItsRow) {
    auto list = pf::ListView::create();
    list->setContentSize(pf::Size(200, 300));
    list->setPosition(100, 100);
    long selected = -1;
    list->addEventListener([&](pf::ListView* l, pf::ListView::EventType type) {
        if (type == pf::ListView::EventType::ON_SELECTED_ITEM_END) selected = l->getCurrentSelectedIndex();
    });
    for (int i = 0; i < 30; ++i) {
        auto row = pf::Button::create();
        row->setName("row " + std::to_string(i));
        row->setContentSize(pf::Size(200, 50));
        list->pushBackCustomItem(row);
    }
    scene->addChild(list);
    driver().step();
    EXPECT_EQ(ring().focusables().size(), 30u);
    for (int i = 0; i < 25; ++i) press(KeyCode::TAB);
    ASSERT_EQ(focusedName(), "row 24");
    const pf::Rect row = ring().focused()->getWorldBoundingBox(), view = list->getWorldBoundingBox();
    EXPECT_GE(row.getMinY(), view.getMinY() - 0.5f);
    EXPECT_LE(row.getMaxY(), view.getMaxY() + 0.5f);
    press(KeyCode::ENTER);
    EXPECT_EQ(selected, 24);
}

TEST_F(FocusRingTest, TheWidgetUnderTheMouseIsHovered) {
    auto left = button("left", 100, 500);
    button("right", 300, 500);
    ring().hoverAt(Vec2(110, 510));
    ASSERT_NE(ring().hovered(), nullptr);
    EXPECT_EQ(ring().hovered()->getName(), "left");
    ring().hoverAt(Vec2(200, 500));
    EXPECT_EQ(ring().hovered(), nullptr);
    ring().hoverAt(Vec2(300, 500));
    EXPECT_EQ(ring().hovered()->getName(), "right");
    ring().clearHover();
    EXPECT_EQ(ring().hovered(), nullptr);
    ring().hoverAt(Vec2(100, 500));
    left->setVisible(false);
    EXPECT_EQ(ring().hovered(), nullptr) << "a hidden widget is no longer hovered";
}

}  // namespace
