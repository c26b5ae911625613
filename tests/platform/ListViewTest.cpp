// ListView: layout by margin and gravity, scrolling by dragging, the hand-over
// of a drag from an item to the list, selection events and clipping.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/src/HeadlessView.h"
#include "support/HeadlessTest.h"

namespace {

using pf::Vec2;
using Phase = pf::EventTouch::Phase;
using Gravity = pf::ListView::Gravity;
using ListEvent = pf::ListView::EventType;

void touch(Phase phase, Vec2 point) { pf::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, point); }

void tap(Vec2 point) {
    touch(Phase::BEGAN, point);
    touch(Phase::ENDED, point);
}

// A 200 x 300 list at (100, 100): it spans x 100..300 and y 100..400 of the
// 540 x 960 scene. A drag becomes a scroll after 960 / 50 = 19.2 points.
class ListViewTest : public harness::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene = pf::Scene::create();
        list = pf::ListView::create();
        list->setContentSize(pf::Size(200, 300));
        list->setPosition(100, 100);
        list->addEventListener([this](pf::ListView* l, ListEvent type) {
            events.push_back(std::string(type == ListEvent::ON_SELECTED_ITEM_START ? "start " : "end ") +
                             std::to_string(l->getCurrentSelectedIndex()));
        });
        scene->addChild(list);
        runScene(scene);
    }

    // Row buttons of the given size that count their clicks and cancels.
    pf::Ptr<pf::Button> addRow(float width = 200, float height = 50) {
        auto row = pf::Button::create();
        row->setContentSize(pf::Size(width, height));
        row->addClickEventListener([this](pf::Widget* w) { clicks.push_back(int(list->getIndex(w))); });
        row->addTouchEventListener([this](pf::Widget*, pf::Widget::TouchEventType type) {
            if (type == pf::Widget::TouchEventType::CANCELED) ++cancels;
        });
        list->pushBackCustomItem(row);
        return row;
    }
    void addRows(int count) {
        for (int i = 0; i < count; ++i) addRow();
    }

    static pf::Rect box(const pf::Node& node) { return node.getWorldBoundingBox(); }

    pf::Ptr<pf::Scene> scene;
    pf::Ptr<pf::ListView> list;
    std::vector<std::string> events;
    std::vector<int> clicks;
    int cancels = 0;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMarginAndAlignByGravity) {
    struct Case {
        Gravity gravity;
        float minX;  // of an 80-point-wide item
    };
    const Case cases[] = {{Gravity::LEFT, 100}, {Gravity::RIGHT, 220}, {Gravity::CENTER_HORIZONTAL, 160}};
    addRow(80, 50);
    auto second = addRow(80, 30);
    // An option-row-like item: anchored at its top centre and scaled.
    auto third = pf::Widget::create();
    third->setContentSize(pf::Size(40, 20));
    third->setAnchorPoint(Vec2(0.5f, 1));
    third->setScale(2);
    list->pushBackCustomItem(third);
    list->setItemsMargin(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gravity));
        list->setGravity(c.gravity);
        EXPECT_EQ(box(*list->getItem(0)), pf::Rect(c.minX, 350, 80, 50));
        EXPECT_EQ(box(*second), pf::Rect(c.minX, 316, 80, 30));
        EXPECT_EQ(box(*third), pf::Rect(c.minX, 272, 80, 40));
    }
    EXPECT_FLOAT_EQ(list->getInnerHeight(), 50 + 4 + 30 + 4 + 40);
}

TEST_F(ListViewTest, InsertingAndRemovingItemsLaysTheListOutAgain) {
    auto a = addRow(200, 50), b = addRow(200, 60);
    auto first = pf::Button::create();
    first->setContentSize(pf::Size(200, 40));
    list->insertCustomItem(first, 0);
    EXPECT_EQ(list->getIndex(first.get()), 0);
    EXPECT_EQ(list->getIndex(b.get()), 2);
    EXPECT_FLOAT_EQ(box(*a).getMaxY(), 360);

    list->removeItem(0);
    EXPECT_FLOAT_EQ(box(*a).getMaxY(), 400);
    EXPECT_FLOAT_EQ(box(*b).getMaxY(), 350);
    EXPECT_EQ(a->getParent()->getParent(), list.get());

    list->removeLastItem();
    EXPECT_EQ(b->getParent(), nullptr);
    list->removeItem(7);  // out of range: logged, nothing happens
    EXPECT_EQ(list->getItems().size(), 1u);

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FLOAT_EQ(list->getInnerHeight(), 0);
}

TEST_F(ListViewTest, DraggingScrollsTheItemsAndClampsAtBothEnds) {
    addRows(10);  // 500 points of rows in a 300-point view: offsets 0..200
    struct Step {
        float fingerY;
        float offset;
    };
    // The finger starts on row 1 at y 325 and moves up (the rows follow it),
    // past the end, and back down past the top.
    const Step steps[] = {{335, 0}, {425, 100}, {1000, 200}, {425, 100}, {0, 0}};
    touch(Phase::BEGAN, {200, 325});
    for (const Step& s : steps) {
        touch(Phase::MOVED, {200, s.fingerY});
        EXPECT_FLOAT_EQ(list->getScrollOffset(), s.offset) << "finger at " << s.fingerY;
        EXPECT_FLOAT_EQ(box(*list->getItem(0)).getMaxY(), 400 + s.offset);
    }
    touch(Phase::ENDED, {200, 0});

    list->setScrollOffset(-50);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 200);
    EXPECT_FLOAT_EQ(box(*list->getItem(9)).getMinY(), 100);
}

TEST_F(ListViewTest, ADragIsTakenOverFromTheItemWhileAWobbleStillClicks) {
    struct Case {
        const char* name;
        int rows;
        float moveBy;
        std::vector<int> clicks;
        int cancels;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"wobble under the threshold", 10, 15, {0}, 0, {"start 0", "end 0"}},
        {"drag past the threshold", 10, 25, {}, 1, {"start 0"}},
        {"drag on a list that cannot scroll", 3, 25, {0}, 0, {"start 0", "end 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->removeAllItems();
        addRows(c.rows);
        clicks.clear();
        events.clear();
        cancels = 0;
        // Down, so that the finger stays on row 0 (y 350..400) throughout.
        touch(Phase::BEGAN, {200, 395});
        touch(Phase::MOVED, {200, 395 - c.moveBy / 2});
        touch(Phase::MOVED, {200, 395 - c.moveBy});
        touch(Phase::ENDED, {200, 395 - c.moveBy});
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(list->getItem(0)->isHighlighted());
    }
}

TEST_F(ListViewTest, SelectionEndsOnlyOnTheItemWhereItBegan) {
    addRows(3);
    tap({200, 325});  // row 1
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1"}));
    EXPECT_EQ(list->getCurrentSelectedIndex(), 1);

    events.clear();
    touch(Phase::BEGAN, {200, 325});
    touch(Phase::MOVED, {200, 375});
    touch(Phase::ENDED, {200, 375});  // released on row 0
    EXPECT_EQ(events, (std::vector<std::string>{"start 1"}));
    EXPECT_TRUE(clicks == std::vector<int>{1}) << "only the first tap clicks";
}

TEST_F(ListViewTest, AControlInsideARowReportsTheRowAndHandsItsDragOver) {
    std::vector<pf::Ptr<pf::CheckBox>> boxes;
    for (int i = 0; i < 10; ++i) {  // option rows: a passive row with a check box at its right
        auto row = pf::Widget::create();
        row->setContentSize(pf::Size(200, 50));
        auto box = pf::CheckBox::create("", "", "", "", "");
        box->setContentSize(pf::Size(40, 40));
        box->setPosition(170, 25);
        row->addChild(box);
        boxes.push_back(box);
        list->pushBackCustomItem(row);
    }
    tap({270, 325});  // the check box of row 1
    EXPECT_TRUE(boxes[1]->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1"}));

    events.clear();
    touch(Phase::BEGAN, {270, 275});  // the check box of row 2, dragged up
    touch(Phase::MOVED, {270, 335});
    touch(Phase::ENDED, {270, 335});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 60);
    EXPECT_FALSE(boxes[2]->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"start 2"}));
}

TEST_F(ListViewTest, ATouchThatARowDoesNotSwallowIsHandledOnce) {
    addRows(10);
    list->getItem(0)->setSwallowTouches(false);  // the list's own listener is offered the touch too
    tap({200, 375});
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "end 0"}));
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST_F(ListViewTest, PassiveAndDisabledItemsAreTouchedThroughTheList) {
    auto passive = pf::Widget::create();  // like a rich-text line: takes no touches itself
    passive->setContentSize(pf::Size(200, 100));
    list->pushBackCustomItem(passive);
    auto disabled = addRow(200, 100);
    disabled->setEnabled(false);
    addRows(4);  // 400 points in all: scrollable by 100

    tap({200, 350});
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "end 0"}));

    events.clear();
    tap({200, 250});
    EXPECT_TRUE(events.empty()) << "a disabled row stops reacting";
    touch(Phase::BEGAN, {200, 250});
    touch(Phase::MOVED, {200, 330});
    touch(Phase::ENDED, {200, 330});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 80) << "but the list scrolls under it";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ListViewTest, PartsOfItemsOutsideTheListTakeNoTouches) {
    addRows(10);  // rows 6..9 lie below the list's bottom edge
    tap({200, 80});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(events.empty());
    list->jumpToBottom();
    tap({200, 125});
    EXPECT_EQ(clicks, std::vector<int>{9});
}

TEST_F(ListViewTest, SelectionListenerMayRemoveTheSelectedItem) {
    addRows(3);
    list->addEventListener([this](pf::ListView* l, ListEvent type) {
        if (type == ListEvent::ON_SELECTED_ITEM_END) l->removeItem(size_t(l->getCurrentSelectedIndex()));
    });
    tap({200, 325});
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getCurrentSelectedIndex(), -1);
    EXPECT_FLOAT_EQ(box(*list->getItem(1)).getMaxY(), 350);
}

TEST_F(ListViewTest, ListKeepsCoastingBrieflyAfterAFastDrag) {
    addRows(40);  // 2000 points: plenty of room
    touch(Phase::BEGAN, {200, 200});
    for (int i = 1; i <= 5; ++i) {
        env().clock().advance(0.016);
        touch(Phase::MOVED, {200, 200.f + 16 * i});  // 1000 points per second
    }
    touch(Phase::ENDED, {200, 280});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 80);
    driver().advance(0.1);
    float coasting = list->getScrollOffset();
    EXPECT_GT(coasting, 120);
    driver().advance(2);
    float stopped = list->getScrollOffset();
    EXPECT_LT(stopped, 80 + 1000.f / 8 + 1) << "the speed decays at 8 per second";
    driver().advance(1);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), stopped);

    touch(Phase::BEGAN, {200, 200});  // a slow drag leaves no speed
    touch(Phase::MOVED, {200, 250});
    env().clock().advance(0.5);
    touch(Phase::ENDED, {200, 250});
    driver().advance(0.5);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), stopped + 50);
}

TEST_F(ListViewTest, DrawingIsClippedToTheListRectangle) {
    for (int i = 0; i < 10; ++i) {
        auto item = pf::Widget::create();
        item->setContentSize(pf::Size(200, 50));
        auto face = pf::Sprite::create();
        face->setTextureRect(pf::Rect(0, 0, 200, 50));
        face->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        face->setColor(pf::Color3B(255, 0, 0));
        item->addChild(face);
        list->pushBackCustomItem(item);
    }
    auto pixel = [](Vec2 point) {
        auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
        return view->pixelAt(int(point.x), int(960 - point.y));
    };
    const pf::Color4B red(255, 0, 0, 255), clear(0, 0, 0, 255);
    for (float offset : {0.f, 100.f, 200.f}) {
        SCOPED_TRACE(offset);
        list->setScrollOffset(offset);
        pf::Director::getInstance()->drawScene();
        EXPECT_EQ(pixel({200, 102}), red);
        EXPECT_EQ(pixel({200, 398}), red);
        EXPECT_EQ(pixel({200, 95}), clear) << "below the list";
        EXPECT_EQ(pixel({200, 405}), clear) << "above the list";
    }
}

TEST_F(ListViewTest, TheWheelScrollsTheListUnderThePointerUnlessSomethingSwallowsThere) {
    addRows(10);  // 500 points of rows in a 300-point view: offsets 0..200
    EXPECT_TRUE(pf::ListView::scrollAt(Vec2(200, 250), 60));
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 60);
    EXPECT_FALSE(pf::ListView::scrollAt(Vec2(400, 250), 60)) << "beside the list";
    EXPECT_TRUE(pf::ListView::scrollAt(Vec2(200, 250), -1000));
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0) << "clamped at the top";

    auto veil = pf::Layer::create();
    auto swallow = pf::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, veil.get());
    scene->addChild(veil);
    EXPECT_FALSE(pf::ListView::scrollAt(Vec2(200, 250), 60)) << "a pop-up covers the list";
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
}

TEST_F(ListViewTest, ScrollToShowBringsAnItemFullyIntoView) {
    addRows(10);
    const pf::Widget* last = list->getItems().back().get();
    list->scrollToShow(last);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 200);
    EXPECT_FLOAT_EQ(box(*last).getMinY(), box(*list).getMinY());
    list->scrollToShow(list->getItems()[4].get());
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 200) << "already fully visible: no move";
    list->scrollToShow(list->getItems()[0].get());
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    EXPECT_FLOAT_EQ(box(*list->getItems()[0]).getMaxY(), box(*list).getMaxY());
}

}  // namespace
