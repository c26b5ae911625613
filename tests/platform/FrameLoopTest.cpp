// The window's frame loop under simulated time: its wait advances the
// ManualClock (as SDL's wait would pass real time) and can report input. The
// view counts the frames actually drawn.
#include <thread>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/Actions.h"
#include "platform/src/FrameLoop.h"

namespace {

using namespace coretest;

class FrameLoopTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        m_view = TestView::make({540, 960}, {540, 960});
        director()->setOpenGLView(m_view);
        scene = runScene();
        node = pf::Node::create();
        scene->addChild(node);
        // The first frame draws what is new; the next two calls sleep idle
        // for a second each, so every test starts as after a pause, when the
        // previous frame is long gone.
        for (int i = 0; i < 3; ++i) loop.runOnce();
    }

    // Runs the loop until `seconds` of simulated time have passed; returns
    // the frames drawn meanwhile.
    int drawnDuring(double seconds) {
        const int before = m_view->framesDrawn;
        const double end = pf::nowSeconds() + seconds;
        while (pf::nowSeconds() < end - 1e-9) loop.runOnce();
        return m_view->framesDrawn - before;
    }

    std::shared_ptr<TestView> m_view;
    pf::Ptr<pf::Scene> scene;
    pf::Ptr<pf::Node> node;
    int waits = 0;
    bool inputPending = false;
    pf::FrameLoop loop{[this](double seconds) {
        ++waits;
        if (inputPending) {
            inputPending = false;
            m_clock->advance(0.001);
            return true;
        }
        m_clock->advance(seconds);
        return false;
    }};
};

// The fade starts long after the last frame; it must still take its whole
// second, not jump to its end in the first step.
TEST_F(FrameLoopTest, AOneSecondFadeDrawsEveryFrameAndTheIdleSecondAfterItNone) {
    node->runAction(pf::FadeIn::create(1.0f));
    const int drawn = drawnDuring(1.0);
    EXPECT_GE(drawn, 59);
    EXPECT_LE(drawn, 61);
    // The last step of the fade may fall just after the second.
    drawnDuring(0.1);
    waits = 0;
    EXPECT_EQ(drawnDuring(10.0), 0);
    // Idle, the loop sleeps in long waits rather than once a frame.
    EXPECT_LE(waits, 11);
}

TEST_F(FrameLoopTest, AScheduledCallbackWakesTheLoopAtItsTimeAndItsFrameIsDrawn) {
    int fired = 0;
    double firedAt = 0;
    const double start = pf::nowSeconds();
    node->scheduleOnce(
        [&](float) {
            ++fired;
            firedAt = pf::nowSeconds() - start;
        },
        0.5f, "tick");
    waits = 0;
    EXPECT_EQ(drawnDuring(2.0), 1);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(firedAt, 0.5, 0.02);
    EXPECT_LE(waits, 4);
}

// A hint that closes itself after 4.5 s waits in a delay: nothing is drawn
// until the call at its end, and the wait is one sleep, not 270 frames.
TEST_F(FrameLoopTest, ADelayIsSleptThroughAndOnlyTheCallAtItsEndIsDrawn) {
    int called = 0;
    double calledAt = 0;
    const double start = pf::nowSeconds();
    node->runAction(pf::Sequence::create(pf::DelayTime::create(4.5f), pf::CallFunc::create([&] {
                                             ++called;
                                             calledAt = pf::nowSeconds() - start;
                                         })));
    waits = 0;
    EXPECT_EQ(drawnDuring(6.0), 1);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(calledAt, 4.5, 0.02);
    EXPECT_LE(waits, 8);
    // A fade after a delay still draws every frame of the fade.
    node->runAction(pf::Sequence::create(pf::DelayTime::create(1.f), pf::FadeOut::create(1.f)));
    const int drawn = drawnDuring(2.05);
    EXPECT_GE(drawn, 59);
    EXPECT_LE(drawn, 63);
}

TEST_F(FrameLoopTest, ARepeatingTimerIsOwedTheWholeIdleSleep) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 2.0f, "clock");
    drawnDuring(10.05);
    EXPECT_EQ(ticks, 5);
}

TEST_F(FrameLoopTest, InputAndMainThreadPostsAreDrawnOnceEach) {
    inputPending = true;
    EXPECT_EQ(drawnDuring(1.0), 1);
    int ran = 0;
    std::thread worker([&] { scheduler()->performFunctionInMainThread([&] { ++ran; }); });
    worker.join();
    EXPECT_EQ(drawnDuring(1.0), 1);
    EXPECT_EQ(ran, 1);
}

TEST_F(FrameLoopTest, AStoppedLoopDrawsNothingAndRedrawsOnStart) {
    director()->stopAnimation();
    node->runAction(pf::FadeIn::create(1.0f));
    EXPECT_EQ(drawnDuring(3.0), 0);
    director()->startAnimation();
    EXPECT_GE(drawnDuring(0.5), 29);
}

TEST_F(FrameLoopTest, APostFromAnotherThreadCallsTheWakeHook) {
    int wakes = 0;
    scheduler()->setWakeHook([&] { ++wakes; });
    std::thread worker([&] {
        scheduler()->performFunctionInMainThread([] {});
        scheduler()->performFunctionInMainThread([] {});
    });
    worker.join();
    EXPECT_GE(wakes, 1);
    scheduler()->setWakeHook(nullptr);
}

}  // namespace
