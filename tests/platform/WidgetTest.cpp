// Widget, Button and CheckBox: claiming touches, highlight, clicks,
// swallowing, the disabled state and the look of each state in pixels.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "platform/src/HeadlessView.h"
#include "support/HeadlessTest.h"

namespace {

using pf::Vec2;
using Phase = pf::EventTouch::Phase;
using TouchType = pf::Widget::TouchEventType;

void touch(Phase phase, Vec2 point) { pf::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, point); }

void tap(Vec2 point) {
    touch(Phase::BEGAN, point);
    touch(Phase::ENDED, point);
}

// Records the touch phases and clicks a widget reports, in order.
struct Recorder {
    std::vector<std::string> calls;
    void attach(pf::Widget& widget) {
        widget.addTouchEventListener([this](pf::Widget*, TouchType type) {
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            calls.push_back(names[int(type)]);
        });
        widget.addClickEventListener([this](pf::Widget*) { calls.push_back("click"); });
    }
    int clicks() const { return int(std::count(calls.begin(), calls.end(), "click")); }
};

class WidgetTest : public harness::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        scene = pf::Scene::create();
        runScene(scene);
    }

    // A 100 x 50 image-less button centred at (200, 300): x 150..250, y 275..325.
    pf::Ptr<pf::Button> addButton() {
        auto button = pf::Button::create();
        button->setContentSize(pf::Size(100, 50));
        button->setPosition(200, 300);
        scene->addChild(button);
        recorder.attach(*button);
        return button;
    }

    pf::Ptr<pf::Scene> scene;
    Recorder recorder;
};

TEST_F(WidgetTest, ButtonReportsTouchPhasesAndClicksOnlyWhenTheTouchEndsInside) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // began, moves..., ended
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"tap in the middle", {{200, 300}, {200, 300}}, {"began", "ended", "click"}},
        {"tap on the edge", {{150, 275}, {150, 275}}, {"began", "ended", "click"}},
        {"wanders out and back",
         {{200, 300}, {400, 300}, {210, 310}, {210, 310}},
         {"began", "moved", "moved", "ended", "click"}},
        {"ends outside", {{200, 300}, {400, 300}, {400, 300}}, {"began", "moved", "ended"}},
        {"begins outside", {{100, 300}, {200, 300}, {200, 300}}, {}},
    };
    auto button = addButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        touch(Phase::BEGAN, c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) touch(Phase::MOVED, c.path[i]);
        touch(Phase::ENDED, c.path.back());
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(WidgetTest, HighlightFollowsTheFingerWhilePressed) {
    auto button = addButton();
    EXPECT_STREQ(button->getShownState(), "normal");
    touch(Phase::BEGAN, {200, 300});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_STREQ(button->getShownState(), "pressed");
    touch(Phase::MOVED, {200, 400});
    EXPECT_STREQ(button->getShownState(), "normal");
    touch(Phase::MOVED, {240, 320});
    EXPECT_STREQ(button->getShownState(), "pressed");
    touch(Phase::ENDED, {240, 320});
    EXPECT_STREQ(button->getShownState(), "normal");
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(200, 300));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(240, 320));
}

TEST_F(WidgetTest, DisabledButtonTakesNoTouchesAndLetsThemThrough) {
    int below = 0;
    auto listener = pf::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](pf::Touch*, pf::Event*) { return ++below, true; };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    auto button = addButton();

    button->setEnabled(false);
    EXPECT_STREQ(button->getShownState(), "disabled");
    tap({200, 300});
    button->performClick();
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(below, 1);

    button->setEnabled(true);
    tap({200, 300});
    EXPECT_EQ(recorder.clicks(), 1);
    EXPECT_EQ(below, 1);
}

TEST_F(WidgetTest, DisablingDuringATouchLosesTheClick) {
    auto button = addButton();
    touch(Phase::BEGAN, {200, 300});
    button->setEnabled(false);
    EXPECT_FALSE(button->isHighlighted());
    touch(Phase::ENDED, {200, 300});
    EXPECT_EQ(recorder.clicks(), 0);
}

TEST_F(WidgetTest, SwallowingDecidesWhetherAListenerBelowSeesTheTouch) {
    for (bool swallow : {true, false}) {
        SCOPED_TRACE(swallow ? "swallowing" : "not swallowing");
        scene->removeAllChildren();
        recorder.calls.clear();
        int below = 0;
        // A node behind the button (added first) with its own listener.
        auto back = pf::Node::create();
        scene->addChild(back);
        auto listener = pf::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](pf::Touch*, pf::Event*) { return ++below, true; };
        pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back.get());
        auto button = addButton();
        button->setSwallowTouches(swallow);
        tap({200, 300});
        EXPECT_EQ(recorder.clicks(), 1);
        EXPECT_EQ(below, swallow ? 0 : 1);
    }
}

TEST_F(WidgetTest, HiddenOrUntouchableWidgetsClaimNothing) {
    auto parent = pf::Node::create();
    scene->addChild(parent);
    auto button = addButton();
    button->removeFromParentAndCleanup(false);
    parent->addChild(button);
    auto plain = pf::Widget::create();  // touch handling is off by default
    plain->setContentSize(pf::Size(100, 50));
    plain->setPosition(200, 600);
    scene->addChild(plain);
    recorder.attach(*plain);

    parent->setVisible(false);
    tap({200, 300});
    tap({200, 600});
    EXPECT_TRUE(recorder.calls.empty());

    parent->setVisible(true);
    plain->setTouchEnabled(true);
    tap({200, 300});
    tap({200, 600});
    EXPECT_EQ(recorder.clicks(), 2);
}

TEST_F(WidgetTest, ButtonTakesTouchesAgainAfterACleanupAndReAdding) {
    auto button = addButton();
    button->removeFromParent();  // with clean-up: its listener goes
    tap({200, 300});
    scene->addChild(button);
    tap({200, 300});
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began", "ended", "click"}));
}

// A button kind whose onEnter does its own thing and never calls the base.
class ForgetfulButton : public pf::Button {
    PF_NODE_TYPE(ForgetfulButton)
    static pf::Ptr<ForgetfulButton> create() { return pf::createNode<ForgetfulButton>("", "", ""); }
    int enters = 0;

protected:
    ForgetfulButton() = default;
    void onEnter() override { ++enters; }
};

TEST_F(WidgetTest, ASubclassOnEnterWithoutTheBaseKeepsTheTouchListener) {
    auto button = ForgetfulButton::create();
    button->setContentSize(pf::Size(100, 50));
    button->setPosition(200, 300);
    recorder.attach(*button);
    scene->addChild(button);
    button->removeFromParent();
    scene->addChild(button);
    tap({200, 300});
    EXPECT_EQ(button->enters, 2);
    EXPECT_EQ(recorder.clicks(), 1);
}

TEST_F(WidgetTest, ClickHandlerMayRemoveTheButton) {
    auto button = addButton();
    button->addClickEventListener([](pf::Widget* w) { w->removeFromParent(); });
    button.reset();
    tap({200, 300});  // the only strong reference goes during the click
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, CheckBoxTogglesOnTapAndReportsTheNewState) {
    auto box = pf::CheckBox::create("", "", "", "", "");
    box->setContentSize(pf::Size(60, 60));
    box->setPosition(100, 100);
    scene->addChild(box);
    std::vector<pf::CheckBox::EventType> events;
    box->addEventListener([&](pf::CheckBox*, pf::CheckBox::EventType type) { events.push_back(type); });

    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    tap({100, 100});
    EXPECT_FALSE(box->isSelected());
    touch(Phase::BEGAN, {100, 100});
    touch(Phase::ENDED, {300, 100});  // released outside: no toggle
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events, (std::vector<pf::CheckBox::EventType>{pf::CheckBox::EventType::SELECTED,
                                                            pf::CheckBox::EventType::UNSELECTED}));

    events.clear();
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(events.empty());

    box->setEnabled(false);
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTest, CheckBoxListenerMayRestoreTheState) {
    // A radio row that cannot be cleared selects itself again.
    auto box = pf::CheckBox::create("", "", "", "", "");
    box->setContentSize(pf::Size(60, 60));
    box->setPosition(100, 100);
    box->setSelected(true);
    scene->addChild(box);
    box->addEventListener([](pf::CheckBox* b, pf::CheckBox::EventType type) {
        if (type == pf::CheckBox::EventType::UNSELECTED) b->setSelected(true);
    });
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
}

// --- Looks, read back from the headless frame ----------------------------------

// Solid-colour PNG images made with a headless view of the image's size.
class WidgetLookTest : public WidgetTest {
protected:
    std::string makeImage(const std::string& name, pf::Size size, pf::Color4F color) {
        auto view = pf::View::createHeadless(size);
        view->beginFrame(color);
        view->endFrame();
        std::string path = env().tempPath(name + ".png");
        EXPECT_TRUE(view->saveFrame(path));
        return path;
    }

    // The colour at a design point after drawing the scene (design = frame,
    // frame rows counted from the top).
    pf::Color4B pixel(Vec2 point) {
        pf::Director::getInstance()->drawScene();
        auto* view = dynamic_cast<pf::HeadlessView*>(pf::Director::getInstance()->getOpenGLView());
        return view->pixelAt(int(point.x), int(960 - point.y));
    }

    const pf::Color4F RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, YELLOW{1, 1, 0, 1};
    const pf::Color4B BLACK{0, 0, 0, 255};
};

TEST_F(WidgetLookTest, ButtonShowsTheImageOfItsState) {
    std::string normal = makeImage("normal", {100, 50}, RED);
    std::string pressed = makeImage("pressed", {100, 50}, BLUE);
    std::string disabled = makeImage("disabled", {100, 50}, GREEN);
    auto withImages = pf::Button::create(normal, pressed, disabled);
    auto normalOnly = pf::Button::create(normal);
    ASSERT_TRUE(withImages && normalOnly);
    EXPECT_EQ(withImages->getContentSize(), pf::Size(100, 50));
    withImages->setPosition(200, 300);
    normalOnly->setPosition(200, 600);
    scene->addChild(withImages);
    scene->addChild(normalOnly);

    struct Case {
        const char* state;
        pf::Color4B withImages;
        pf::Color4B normalOnlyCentre;
        pf::Color4B normalOnlyJustOutside;  // 3 points right of the normal image
    };
    const Case cases[] = {
        {"normal", {255, 0, 0, 255}, {255, 0, 0, 255}, BLACK},
        {"pressed", {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},  // scaled 1.1: 5 points wider
        {"disabled", {0, 255, 0, 255}, {128, 0, 0, 255}, BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        for (pf::Button* b : {withImages.get(), normalOnly.get()}) {
            b->setEnabled(std::string(c.state) != "disabled");
            b->setHighlighted(std::string(c.state) == "pressed");
            EXPECT_STREQ(b->getShownState(), c.state);
        }
        EXPECT_EQ(pixel({200, 300}), c.withImages);
        EXPECT_EQ(pixel({200, 600}), c.normalOnlyCentre);
        EXPECT_EQ(pixel({253, 600}), c.normalOnlyJustOutside);
    }
}

TEST_F(WidgetLookTest, CheckBoxDrawsTheCrossOverTheBackgroundOfItsState) {
    auto box = pf::CheckBox::create(makeImage("bg", {60, 60}, RED), makeImage("bgPressed", {60, 60}, YELLOW),
                                    makeImage("cross", {60, 60}, BLUE), makeImage("bgDisabled", {60, 60}, GREEN),
                                    makeImage("crossDisabled", {60, 60}, {1, 0, 1, 1}));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getContentSize(), pf::Size(60, 60));
    box->setPosition(100, 100);
    scene->addChild(box);

    struct Case {
        bool selected, pressed, enabled;
        pf::Color4B shown;
    };
    const Case cases[] = {
        {false, false, true, {255, 0, 0, 255}},   {false, true, true, {255, 255, 0, 255}},
        {true, false, true, {0, 0, 255, 255}},    {false, false, false, {0, 255, 0, 255}},
        {true, false, false, {255, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " pressed " << c.pressed << " enabled "
                                        << c.enabled);
        box->setSelected(c.selected);
        box->setEnabled(c.enabled);
        box->setHighlighted(c.pressed);
        EXPECT_EQ(pixel({100, 100}), c.shown);
    }
}

}  // namespace
