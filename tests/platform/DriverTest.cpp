// The driver: input lands where a user would touch, simulated time moves as
// asked, wait-idle waits for the right things, texts and dumps show what is
// on screen.
#include <atomic>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Widget.h"
#include "support/HeadlessTest.h"
#include "support/LogCapture.h"

namespace {

using pf::EventTouch;
using pf::Vec2;

const char* const FONT = "fonts/Ubuntu-Regular.ttf";

struct TouchRecord {
    EventTouch::Phase phase;
    Vec2 location;
};

// Records every touch at a fixed priority before the scene graph.
class TouchRecorder {
public:
    TouchRecorder() {
        m_listener = pf::EventListenerTouchOneByOne::create();
        m_listener->onTouchBegan = [this](pf::Touch* touch, pf::Event*) {
            record(EventTouch::Phase::BEGAN, touch);
            return true;
        };
        m_listener->onTouchMoved = [this](pf::Touch* touch, pf::Event*) { record(EventTouch::Phase::MOVED, touch); };
        m_listener->onTouchEnded = [this](pf::Touch* touch, pf::Event*) { record(EventTouch::Phase::ENDED, touch); };
        pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_listener, -1);
    }
    std::vector<TouchRecord> touches;

private:
    void record(EventTouch::Phase phase, pf::Touch* touch) { touches.push_back({phase, touch->getLocation()}); }
    pf::Ptr<pf::EventListenerTouchOneByOne> m_listener;
};

pf::Ptr<pf::Node> boxNode(const std::string& name, Vec2 position, pf::Size size) {
    pf::Ptr<pf::Node> node = pf::Node::create();
    node->setName(name);
    node->setPosition(position);
    node->setContentSize(size);
    return node;
}

pf::Ptr<pf::Label> label(const std::string& name, const std::string& text, Vec2 position) {
    pf::Ptr<pf::Label> node = pf::Label::createWithTTF(text, FONT, 20);
    EXPECT_TRUE(node) << "font " << FONT << " did not open";
    node->setName(name);
    node->setPosition(position);
    return node;
}

class DriverTest : public harness::HeadlessTest {
protected:
    // Frame pixels are two design points each way: conversions show.
    harness::EnvironmentOptions environmentOptions() const override { return {{540, 960}, {270, 480}}; }
    void SetUp() override {
        HeadlessTest::SetUp();
        m_scene = pf::Scene::create();
        runScene(m_scene);
    }
    pf::Ptr<pf::Scene> m_scene;
};

TEST_F(DriverTest, TapConvertsFramePixelsFromTheTopLeftToDesignPoints) {
    TouchRecorder recorder;
    driver().tap(100, 200);
    ASSERT_EQ(recorder.touches.size(), 2u);
    EXPECT_EQ(recorder.touches[0].phase, EventTouch::Phase::BEGAN);
    EXPECT_EQ(recorder.touches[1].phase, EventTouch::Phase::ENDED);
    for (const TouchRecord& touch : recorder.touches) {
        EXPECT_FLOAT_EQ(touch.location.x, 50);
        EXPECT_FLOAT_EQ(touch.location.y, 380);  // 480 - 200 / 2
    }
}

TEST_F(DriverTest, TapNodeHitsTheCentreOfTheFirstVisibleNodeOfThatName) {
    pf::Ptr<pf::Node> hidden = boxNode("target", Vec2(0, 0), pf::Size(10, 10));
    hidden->setVisible(false);
    m_scene->addChild(hidden);
    pf::Ptr<pf::Node> parent = boxNode("parent", Vec2(100, 200), pf::Size(50, 50));
    parent->addChild(boxNode("target", Vec2(10, 20), pf::Size(40, 30)));
    m_scene->addChild(parent);
    TouchRecorder recorder;

    ASSERT_TRUE(driver().tapNode("target"));
    ASSERT_EQ(recorder.touches.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.touches[0].location.x, 130);  // 100 + 10 + 40 / 2
    EXPECT_FLOAT_EQ(recorder.touches[0].location.y, 235);  // 200 + 20 + 30 / 2
    EXPECT_FALSE(driver().tapNode("nobody"));
    EXPECT_EQ(recorder.touches.size(), 2u);
}

TEST_F(DriverTest, TapNodeClicksAButton) {
    pf::Ptr<pf::Button> button = pf::Button::create();
    button->setName("ok");
    button->setContentSize(pf::Size(80, 40));
    button->setPosition(Vec2(60, 100));
    int clicks = 0;
    button->addClickEventListener([&](pf::Widget*) { ++clicks; });
    m_scene->addChild(button);
    ASSERT_TRUE(driver().tapNode("ok"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DriverTest, SwipeMovesInStepsFromStartToEnd) {
    TouchRecorder recorder;
    driver().swipe(0, 0, 300, 0, 0.25);
    const std::vector<TouchRecord>& touches = recorder.touches;
    ASSERT_GE(touches.size(), 4u);
    EXPECT_EQ(touches.front().phase, EventTouch::Phase::BEGAN);
    EXPECT_FLOAT_EQ(touches.front().location.x, 0);
    EXPECT_EQ(touches.back().phase, EventTouch::Phase::ENDED);
    EXPECT_FLOAT_EQ(touches.back().location.x, 150);
    size_t moves = 0;
    for (size_t i = 1; i + 1 < touches.size(); ++i) {
        EXPECT_EQ(touches[i].phase, EventTouch::Phase::MOVED);
        EXPECT_GT(touches[i].location.x, touches[i - 1].location.x);
        ++moves;
    }
    EXPECT_EQ(moves, 15u);  // 0.25 s at 60 frames a second
    EXPECT_FLOAT_EQ(touches[touches.size() - 2].location.x, 150);
}

TEST_F(DriverTest, AdvanceMovesSimulatedTimeFrameByFrame) {
    pf::Director* director = pf::Director::getInstance();
    const int64_t start = env().clock().nowMicros();
    const uint64_t frames = director->getTotalFrames();
    bool fired = false;
    m_scene->scheduleOnce([&](float) { fired = true; }, 0.3f, "once");

    driver().advance(0.25);
    EXPECT_FALSE(fired);
    driver().advance(0.25);
    EXPECT_TRUE(fired);
    EXPECT_EQ(env().clock().nowMicros() - start, 500000);
    EXPECT_EQ(director->getTotalFrames() - frames, 30u);
}

TEST_F(DriverTest, WaitIdleRunsFiniteActionsToTheirEnd) {
    pf::Ptr<pf::Node> node = boxNode("mover", Vec2(0, 0), pf::Size(1, 1));
    m_scene->addChild(node);
    node->runAction(pf::MoveBy::create(1.0f, Vec2(100, 0)));
    const int64_t start = env().clock().nowMicros();

    ASSERT_TRUE(driver().waitIdle(5));
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_GE(env().clock().nowMicros() - start, 1000000);
}

TEST_F(DriverTest, WaitIdleIgnoresEndlessActions) {
    pf::Ptr<pf::Node> node = boxNode("spinner", Vec2(0, 0), pf::Size(1, 1));
    m_scene->addChild(node);
    node->runAction(pf::RepeatForever::create(pf::RotateBy::create(1.0f, 360)));
    const int64_t start = env().clock().nowMicros();
    EXPECT_TRUE(driver().waitIdle(1));
    EXPECT_EQ(env().clock().nowMicros() - start, 16667);  // the one frame it always steps
}

TEST_F(DriverTest, WaitIdleTimesOutWhileTheApplicationStaysBusy) {
    pf::Application::getInstance().setBusyProbe([] { return true; });
    EXPECT_FALSE(driver().waitIdle(0.05));
    pf::Application::getInstance().setBusyProbe(nullptr);  // else the tear-down waits for it
}

TEST_F(DriverTest, VisibleTextsAreShownTextsInDrawingOrder) {
    m_scene->addChild(label("second", "второй", Vec2(10, 300)));
    m_scene->addChild(label("first", "первый", Vec2(10, 400)), -1);
    pf::Ptr<pf::Node> hiddenParent = pf::Node::create();
    hiddenParent->setVisible(false);
    hiddenParent->addChild(label("hidden", "скрытый", Vec2(10, 200)));
    m_scene->addChild(hiddenParent);
    pf::Ptr<pf::Label> transparent = label("transparent", "прозрачный", Vec2(10, 150));
    transparent->setOpacity(0);
    m_scene->addChild(transparent);
    m_scene->addChild(label("offscreen", "за экраном", Vec2(1000, 100)));
    pf::Ptr<pf::Label> lines = label("lines", "строка один\nстрока два", Vec2(10, 100));
    m_scene->addChild(lines);

    EXPECT_EQ(driver().visibleTexts(), (std::vector<std::string>{"первый", "второй", "строка один\nстрока два"}));
    EXPECT_TRUE(driver().isTextVisible("строка два"));
    EXPECT_TRUE(driver().isTextVisible("строка один\nстрока два"));
    EXPECT_FALSE(driver().isTextVisible("строка"));  // a part of a line is not enough
    EXPECT_FALSE(driver().isTextVisible("скрытый"));
}

TEST_F(DriverTest, TextsScrolledOutOfAListViewAreNotVisible) {
    pf::Ptr<pf::ListView> list = pf::ListView::create();
    list->setContentSize(pf::Size(200, 100));
    list->setPosition(Vec2(10, 100));
    for (int i = 0; i < 10; ++i) {
        pf::Ptr<pf::Widget> item = pf::Widget::create();
        item->setContentSize(pf::Size(200, 40));
        item->addChild(label("", "пункт " + std::to_string(i), Vec2(0, 0)));
        list->pushBackCustomItem(item);
    }
    m_scene->addChild(list);
    driver().step();
    EXPECT_TRUE(driver().isTextVisible("пункт 0"));
    EXPECT_FALSE(driver().isTextVisible("пункт 9"));
}

TEST_F(DriverTest, FindLooksInTheRunningSceneByNameAndType) {
    pf::Ptr<pf::Node> hidden = boxNode("box", Vec2(0, 0), pf::Size(1, 1));
    hidden->setVisible(false);
    m_scene->addChild(hidden);
    m_scene->addChild(label("caption", "текст", Vec2(10, 10)));
    EXPECT_EQ(driver().find("box"), hidden.get());
    EXPECT_EQ(driver().find("box", true), nullptr);
    EXPECT_EQ(driver().findAllByType("Label").size(), 1u);
    pf::Director::getInstance()->replaceScene(pf::Scene::create());
    driver().step();
    EXPECT_EQ(driver().find("caption"), nullptr);
}

TEST_F(DriverTest, DumpShowsVisibleNodesIndentedWithTheirState) {
    pf::Ptr<pf::Node> panel = boxNode("panel", Vec2(5, 6), pf::Size(70, 80));
    panel->addChild(label("title", "Привет \"мир\"", Vec2(1, 2)));
    pf::Ptr<pf::Button> button = pf::Button::create();
    button->setName("off");
    button->setEnabled(false);
    panel->addChild(button);
    pf::Ptr<pf::Node> hidden = boxNode("hidden", Vec2(0, 0), pf::Size(1, 1));
    hidden->setVisible(false);
    panel->addChild(hidden);
    panel->setOpacity(128);
    m_scene->addChild(panel);

    const std::string dump = driver().dump();
    // at= is where a tap lands in frame pixels: the box's centre (40, 46) in
    // design points, twice that in this frame, measured from the top.
    EXPECT_NE(dump.find("\n  Node \"panel\" pos=(5,6) size=(70x80) opacity=128 at=(80,868)\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\n    Label \"title\" text=\"Привет \\\"мир\\\"\" pos=(1,2)"), std::string::npos) << dump;
    const size_t at = dump.find("\n    Button \"off\" pos=(0,0)");
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string buttonLine = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    EXPECT_TRUE(buttonLine.ends_with(" opacity=255 disabled")) << buttonLine;
    EXPECT_EQ(dump.find("hidden"), std::string::npos) << dump;
}

TEST_F(DriverTest, ScreenshotWritesAPngOfTheFrameSize) {
    const std::string path = env().tempPath("shot.png");
    ASSERT_TRUE(driver().screenshot(path));
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(file) << "no PNG written";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
    const auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
}

TEST_F(DriverTest, KeyBackIsReleasedWithTheDeviceBackCode) {
    std::vector<std::pair<pf::KeyCode, bool>> keys;
    auto listener = pf::EventListenerKeyboard::create();
    listener->onKeyPressed = [&](pf::KeyCode key, pf::Event*) { keys.emplace_back(key, true); };
    listener->onKeyReleased = [&](pf::KeyCode key, pf::Event*) { keys.emplace_back(key, false); };
    pf::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    driver().keyBack();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), std::make_pair(pf::KeyCode::BACK, false));
    EXPECT_EQ(static_cast<int>(keys.back().first), 6);
}

TEST_F(DriverTest, BackgroundAndForegroundReachTheApplication) {
    driver().background();
    EXPECT_TRUE(pf::Application::getInstance().isInBackground());
    driver().foreground();
    EXPECT_FALSE(pf::Application::getInstance().isInBackground());
}

// A real worker thread: wait-idle must keep stepping until the worker is done
// and its result, posted to the main thread, has run.
class DriverThreadTest : public harness::HeadlessTest {};

TEST_F(DriverThreadTest, WaitIdleWaitsForAWorkerAndItsPostedResult) {
    runScene(pf::Scene::create());
    std::atomic<bool> busy{true};
    pf::Application::getInstance().setBusyProbe([&] { return busy.load(); });
    int result = 0;
    pf::Scheduler* scheduler = pf::Director::getInstance()->getScheduler();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        scheduler->performFunctionInMainThread([&] { result = 42; });
        busy.exchange(false);
    });
    const bool idle = driver().waitIdle(10);
    worker.join();
    pf::Application::getInstance().setBusyProbe(nullptr);  // it refers to this test's locals
    EXPECT_TRUE(idle);
    EXPECT_EQ(result, 42);
}

// The harness itself: an application delegate started headless is driven
// like any scene, and the log capture sees lines from any thread.
class HarnessTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.frame = pf::Size(320, 480);
        options.withView = false;  // the delegate makes its own, as an application does
        return options;
    }
};

class GreetingApp : public pf::AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        std::shared_ptr<pf::View> view = pf::View::create("test");
        if (!view) return false;
        view->setDesignResolutionSize(320, 480, pf::ResolutionPolicy::NO_BORDER);
        pf::Director::getInstance()->setOpenGLView(view);
        pf::Ptr<pf::Scene> scene = pf::Scene::create();
        scene->addChild(label("greeting", "Здравствуйте", Vec2(20, 240)));
        pf::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override {}
    int backgrounds = 0;
};

TEST_F(HarnessTest, StartsAnApplicationDelegateHeadless) {
    GreetingApp app;
    ASSERT_TRUE(env().startApplication(app));
    pf::View* view = pf::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHeadless());
    EXPECT_EQ(view->getFrameSize(), pf::Size(320, 480));
    EXPECT_TRUE(driver().isTextVisible("Здравствуйте"));
    driver().background();
    EXPECT_EQ(app.backgrounds, 1);
}

TEST(LogCaptureThreadTest, CollectsLinesFromAnyThread) {
    harness::LogCapture capture(true);
    pf::log("main thread line %d", 1);
    std::thread([] { pf::log("worker line %d", 2); }).join();
    EXPECT_TRUE(capture.contains("main thread line 1"));
    EXPECT_EQ(capture.count("line"), 2u);
    capture.clear();
    EXPECT_FALSE(capture.contains("line"));
}

}  // namespace
