#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/Actions.h"
#include "platform/Events.h"

using namespace pf;
using coretest::Calls;
using coretest::HookScene;
using coretest::TestView;

// --- View metrics ------------------------------------------------------------------------

struct MetricsCase {
    Size frame;
    Size design;
    float scale;
    Size visible;
    Vec2 origin;
};

class NoBorderMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(NoBorderMetricsTest, FillsTheFrameAndCentresTheCrop) {
    const MetricsCase& c = GetParam();
    auto view = TestView::make(c.frame, c.design);
    EXPECT_NEAR(view->getScaleX(), c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
    EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(view->getSafeAreaRect(), Rect(view->getVisibleOrigin(), view->getVisibleSize()));
    // The frame's corners are the visible rectangle's corners.
    Vec2 topLeft = view->frameToDesign({0, 0});
    EXPECT_NEAR(topLeft.x, c.origin.x, 0.01f);
    EXPECT_NEAR(topLeft.y, c.origin.y + c.visible.height, 0.01f);
    Vec2 back = view->designToFrame(view->frameToDesign({123, 456}));
    EXPECT_NEAR(back.x, 123.f, 0.01f);
    EXPECT_NEAR(back.y, 456.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FramesAndBuckets, NoBorderMetricsTest,
                         ::testing::Values(
                             // design 768x1024
                             MetricsCase{{1080, 1920}, {768, 1024}, 1.875f, {576, 1024}, {96, 0}},
                             MetricsCase{{768, 1024}, {768, 1024}, 1.f, {768, 1024}, {0, 0}},
                             MetricsCase{{320, 480}, {768, 1024}, 0.46875f, {682.6667f, 1024}, {42.6667f, 0}},
                             // each frame with its resolution bucket's design
                             MetricsCase{{1080, 1920}, {1536, 2048}, 0.9375f, {1152, 2048}, {192, 0}},
                             MetricsCase{{768, 1024}, {1536, 2048}, 0.5f, {1536, 2048}, {0, 0}},
                             MetricsCase{{320, 480}, {320, 480}, 1.f, {320, 480}, {0, 0}},
                             // a wide frame crops top and bottom
                             MetricsCase{{1024, 768}, {768, 1024}, 1.3333334f, {768, 576}, {0, 224}}));

TEST(ShowAllMetricsTest, FitsInsideTheFrame) {
    auto view = TestView::make({1080, 1920}, {768, 1024}, ResolutionPolicy::SHOW_ALL);
    EXPECT_NEAR(view->getScaleX(), 1.40625f, 1e-4f);
    EXPECT_NEAR(view->getVisibleSize().width, 768.f, 0.01f);
    EXPECT_NEAR(view->getVisibleSize().height, 1365.333f, 0.01f);
}

// A wide frame shows the upright design whole and centred; the bars beside it
// are outside the visible area.
TEST(LetterboxMetricsTest, TheDesignAreaIsTheVisibleAreaCentredInTheFrame) {
    auto view = TestView::make({1920, 1080}, {1536, 2048}, ResolutionPolicy::LETTERBOX);
    const float scale = 1080.f / 2048.f;
    EXPECT_NEAR(view->getScaleX(), scale, 1e-5f);
    EXPECT_EQ(view->getVisibleSize(), Size(1536, 2048));
    EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
    const Vec2 centre = view->frameToDesign({960, 540});
    EXPECT_NEAR(centre.x, 768.f, 0.01f);
    EXPECT_NEAR(centre.y, 1024.f, 0.01f);
    const float bar = (1920 - 1536 * scale) / 2;  // frame pixels left of the design area
    const Vec2 corner = view->designToFrame({0, 2048});
    EXPECT_NEAR(corner.x, bar, 0.01f);
    EXPECT_NEAR(corner.y, 0.f, 0.01f);
    const Rect frame = view->getFrameRect();
    EXPECT_NEAR(frame.origin.x, -bar / scale, 0.01f);
    EXPECT_NEAR(frame.size.width, 1920 / scale, 0.01f);
    EXPECT_NEAR(frame.size.height, 2048.f, 0.01f);
}

// A window resized at run time keeps the visible area the scenes were laid
// out for and fits it whole, whichever way the frame changes.
TEST(LetterboxMetricsTest, AKeptVisibleAreaFollowsNewFrameSizesWhole) {
    auto view = TestView::make({540, 960}, {768, 1024});  // NO_BORDER: 576 x 1024 from x 96
    view->keepVisibleArea();
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::NO_BORDER);
    const Rect kept(view->getVisibleOrigin(), view->getVisibleSize());
    struct Case {
        Size frame;
        float scale;
    };
    for (const Case& c :
         {Case{{1920, 1080}, 1080.f / 1024}, Case{{540, 1500}, 540.f / 576}, Case{{540, 960}, 960.f / 1024}}) {
        view->setFrameSize(c.frame);
        EXPECT_EQ(Rect(view->getVisibleOrigin(), view->getVisibleSize()), kept) << c.frame.width;
        EXPECT_NEAR(view->getScaleX(), c.scale, 1e-5f) << c.frame.width;
        const Vec2 middle = view->designToFrame({kept.getMidX(), kept.getMidY()});
        EXPECT_NEAR(middle.x, c.frame.width / 2, 0.01f) << c.frame.width;
        EXPECT_NEAR(middle.y, c.frame.height / 2, 0.01f) << c.frame.width;
        const Vec2 back = view->frameToDesign(view->designToFrame({200, 300}));
        EXPECT_NEAR(back.x, 200.f, 0.01f);
        EXPECT_NEAR(back.y, 300.f, 0.01f);
    }
}

// --- Scene stack ---------------------------------------------------------------------------

class DirectorTest : public coretest::CoreTest {
protected:
    Ptr<HookScene> scene(const std::string& name) { return HookScene::create(name, &calls); }
    Calls calls;
};

TEST_F(DirectorTest, SceneSwitchesWithoutTransitionTakeEffectAtTheNextFrame) {
    auto a = scene("a"), b = scene("b");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    step();
    EXPECT_EQ(calls, (Calls{"a.enter", "a.visible"}));
    calls.clear();
    director()->replaceScene(b);
    step();
    EXPECT_EQ(calls, (Calls{"a.exit", "b.enter", "b.visible"}));
    EXPECT_EQ(director()->getRunningScene(), b.get());
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopRevealsItAsVisible) {
    auto a = scene("a"), b = scene("b");
    director()->runWithScene(a);
    step();
    a->schedule([](float) {}, 0, "kept");
    calls.clear();
    director()->pushScene(b);
    step();
    EXPECT_EQ(calls, (Calls{"a.exit", "b.enter", "b.visible"}));
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_TRUE(a->isScheduled("kept"));  // covered, not cleaned up
    calls.clear();
    director()->popScene();
    step();
    EXPECT_EQ(calls, (Calls{"b.exit", "a.enter", "a.visible"}));
    EXPECT_EQ(director()->getRunningScene(), a.get());
}

TEST_F(DirectorTest, MoveInTransitionSlidesTheNewSceneAndReportsVisibleAfterIt) {
    auto a = scene("a"), b = scene("b");
    director()->runWithScene(a);
    step();
    calls.clear();
    director()->replaceScene(TransitionMoveInR::create(0.5f, b));
    step();
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), b.get());
    EXPECT_EQ(calls, (Calls{"b.enter"}));  // the old scene stays until the end
    EXPECT_FLOAT_EQ(b->getPositionX(), 540.f);
    EXPECT_EQ(director()->getScenesInDrawingOrder(), (std::vector<Scene*>{a.get(), b.get()}));
    advance(0.25);
    EXPECT_NEAR(b->getPositionX(), 270.f, 0.5f);
    EXPECT_TRUE(a->isRunning());
    advance(0.25);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_FLOAT_EQ(b->getPositionX(), 0.f);
    EXPECT_EQ(calls, (Calls{"b.enter", "a.exit", "b.visible"}));
    EXPECT_FALSE(a->isRunning());
}

TEST_F(DirectorTest, TouchesAndKeysAreBlockedDuringATransition) {
    auto a = scene("a"), b = scene("b");
    int touches = 0, keys = 0;
    EventDispatcher* dispatcher = director()->getEventDispatcher();
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&touches](Touch*, Event*) { return ++touches, true; };
    dispatcher->addEventListenerWithFixedPriority(touch, 1);
    // A back key during the slide would navigate a second time from a scene
    // that is already leaving.
    auto key = EventListenerKeyboard::create();
    key->onKeyReleased = [&keys](KeyCode, Event*) { ++keys; };
    dispatcher->addEventListenerWithFixedPriority(key, 1);
    director()->runWithScene(a);
    step();
    director()->pushScene(TransitionMoveInR::create(0.26f, b));
    step();
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, {5, 5});
    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    advance(0.3);
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, {5, 5});
    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(DirectorTest, APopThroughATransitionSlidesTheSceneBelowIn) {
    auto a = scene("a");
    WeakPtr<Scene> weakB;
    director()->runWithScene(a);
    step();
    {
        auto b = scene("b");
        weakB = b;
        director()->pushScene(b);
        step();
    }
    calls.clear();
    director()->popScene(0.5f);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    step();
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), a.get());
    EXPECT_FLOAT_EQ(a->getPositionX(), 540.f);
    EXPECT_EQ(calls, (Calls{"a.enter"}));
    advance(0.5);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_FLOAT_EQ(a->getPositionX(), 0.f);
    EXPECT_EQ(calls, (Calls{"a.enter", "b.exit", "a.visible"}));
    EXPECT_TRUE(weakB.expired()) << "the popped scene is cleaned up and released";
}

TEST_F(DirectorTest, APushThroughATransitionKeepsTheOutSceneStacked) {
    auto a = scene("a"), b = scene("b");
    director()->runWithScene(a);
    step();
    a->schedule([](float) {}, 0, "kept");
    director()->pushScene(TransitionMoveInR::create(0.26f, b));
    advance(0.5);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_TRUE(a->isScheduled("kept"));
    calls.clear();
    director()->popScene();
    step();
    EXPECT_EQ(calls, (Calls{"b.exit", "a.enter", "a.visible"}));
}

TEST_F(DirectorTest, AReplacedSceneIsCleanedUpAndReleased) {
    WeakPtr<Scene> weakA;
    {
        auto a = scene("a");
        weakA = a;
        director()->runWithScene(a);
        step();
        a->schedule([](float) {}, 0, "tick");
    }
    director()->replaceScene(TransitionMoveInR::create(0.26f, scene("b")));
    advance(0.5);
    EXPECT_TRUE(weakA.expired());
}

TEST_F(DirectorTest, AStoppedLoopAdvancesNothingAndRestartsWithoutAJump) {
    auto a = runScene();
    auto node = Node::create();
    a->addChild(node);
    node->runAction(MoveBy::create(1.f, {100, 0}));
    director()->stopAnimation();
    advance(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    m_clock->advance(10);  // time spent in the background
    director()->startAnimation();
    step(0.1);
    EXPECT_NEAR(node->getPositionX(), 10.f, 0.01f);
}

TEST_F(DirectorTest, TheFrameLoopDrawsWhenAskedAndCountsFrames) {
    runScene();
    auto* view = static_cast<TestView*>(director()->getOpenGLView());
    uint64_t before = director()->getTotalFrames();
    director()->mainLoop(false);
    EXPECT_EQ(view->framesDrawn, 0);
    director()->mainLoop(true);
    EXPECT_EQ(view->framesDrawn, 1);
    EXPECT_EQ(director()->getTotalFrames(), before + 2);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheRun) {
    runScene();
    director()->popScene();
    EXPECT_TRUE(director()->hasEnded());
}
