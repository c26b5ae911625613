#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/Actions.h"
#include "platform/Node.h"

using namespace pf;

class SchedulerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    Ptr<Scene> scene;
    Ptr<Node> node;
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayDecideWhenCallbacksRun) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        double runFor;
        int expectedCalls;
    };
    const Case cases[] = {
        {"every frame, forever", 0.f, Node::REPEAT_FOREVER, 0.f, 0.5, 30},
        {"every 0.1 s, forever", 0.1f, Node::REPEAT_FOREVER, 0.f, 1.0, 10},
        {"every 0.1 s, 2 repeats = 3 calls", 0.1f, 2, 0.f, 1.0, 3},
        {"after 0.5 s delay, every 0.25 s", 0.25f, Node::REPEAT_FOREVER, 0.5f, 1.0, 3},
        {"once after 0.3 s, not yet", 0.f, 0, 0.3f, 0.25, 0},
        {"once after 0.3 s", 0.f, 0, 0.3f, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        node->schedule([&calls](float) { ++calls; }, c.interval, c.repeat, c.delay, "timer");
        advance(c.runFor);
        EXPECT_EQ(calls, c.expectedCalls);
        node->unschedule("timer");
    }
}

TEST_F(SchedulerTest, ALongFrameCatchesUpOnMissedTicks) {
    int calls = 0;
    node->schedule(
        [&calls](float dt) {
            ++calls;
            EXPECT_FLOAT_EQ(dt, 0.05f);
        },
        0.05f, "tick");
    step(0.2);  // within the 0.25 s clamp
    EXPECT_EQ(calls, 4);
}

TEST_F(SchedulerTest, TheSameKeyReplacesAndUnscheduleStops) {
    int first = 0, second = 0;
    node->schedule([&first](float) { ++first; }, 0, "k");
    node->schedule([&second](float) { ++second; }, 0, "k");
    step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    node->unschedule("k");
    EXPECT_FALSE(node->isScheduled("k"));
    step();
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, PausedOrDetachedTargetsWaitAndResumeWhereTheyWere) {
    int calls = 0;
    node->schedule([&calls](float) { ++calls; }, 0.1f, "tick");
    node->runAction(MoveTo::create(1.f, {100, 0}));
    advance(0.5);
    EXPECT_EQ(calls, 5);
    node->pause();
    advance(1.0);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(node->getPositionX(), 50.f, 0.5f);
    node->resume();
    node->removeFromParentAndCleanup(false);  // not running: held as well
    advance(1.0);
    EXPECT_EQ(calls, 5);
    scene->addChild(node);
    advance(0.5);
    EXPECT_EQ(calls, 10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(SchedulerTest, AFreedTargetsCallbacksDisappear) {
    int calls = 0;
    {
        auto doomed = Node::create();
        scene->addChild(doomed);
        doomed->schedule([&calls](float) { ++calls; }, 0, "tick");
        doomed->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        step();
        doomed->removeFromParentAndCleanup(false);
    }
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler()->getNumberOfFiniteActions(), 0u);
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleDuringTheUpdate) {
    int added = 0;
    node->schedule(
        [&](float) {
            node->unschedule("self");
            node->schedule([&added](float) { ++added; }, 0, "added");
        },
        0, "self");
    step();
    EXPECT_EQ(added, 0);  // new entries start with the next frame
    step();
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

class ActionTest : public SchedulerTest {};

TEST_F(ActionTest, MoveFadeAndRotateInterpolateOverTheirDuration) {
    node->setPosition(10, 10);
    node->setOpacity(255);
    node->runAction(MoveTo::create(1.f, {110, 210}));
    node->runAction(FadeOut::create(1.f));
    node->runAction(RotateBy::create(2.f, 180));
    advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 60.f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 110.f, 0.01f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_NEAR(node->getRotation(), 45.f, 0.01f);
    advance(1.5);
    EXPECT_EQ(node->getPosition(), Vec2(110, 210));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getRotation(), 180.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    bool called = false;
    node->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&called] { called = true; }),
                                     MoveBy::create(0.2f, {0, 20})));
    step(0.2);  // 0.1 s into the second move
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_NEAR(node->getPositionY(), 10.f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(0.1);
    EXPECT_NEAR(node->getPositionY(), 20.f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ASequenceEndsInTheFrameItsLastActionEnds) {
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&calls] { ++calls; })));
    advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler()->getNumberOfFiniteActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverRestartsItsActionAndIsNotCountedAsFinite) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&calls] { ++calls; }))));
    EXPECT_EQ(scheduler()->getNumberOfFiniteActions(), 0u);
    advance(1.0);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, StoppingByTagOrCleanupStopsTheAction) {
    auto move = MoveBy::create(1.f, {100, 0});
    move->setTag(3);
    node->runAction(move);
    node->runAction(FadeOut::create(1.f));
    advance(0.25);
    node->stopActionByTag(3);
    advance(0.25);
    EXPECT_NEAR(node->getPositionX(), 25.f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(move->getTarget(), nullptr);
}

TEST_F(ActionTest, ACloneRunsIndependentlyOnAnotherNode) {
    auto other = Node::create();
    scene->addChild(other);
    auto move = MoveBy::create(1.f, {40, 0});
    node->runAction(move);
    other->runAction(move->clone());
    advance(0.5);
    EXPECT_NEAR(node->getPositionX(), 20.f, 0.01f);
    EXPECT_NEAR(other->getPositionX(), 20.f, 0.01f);
}

// --- Main-thread queue -----------------------------------------------------------------

class MainThreadQueueThreadTest : public coretest::CoreTest {};

TEST_F(MainThreadQueueThreadTest, FunctionsPostedFromManyThreadsRunOnTheMainThreadInPostingOrder) {
    constexpr int kThreads = 4, kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([this, t, &seen, &offMain] {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler()->performFunctionInMainThread([t, i, &seen, &offMain] {
                    if (!isMainThread()) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Drain while the workers are still posting; the bound only keeps a
    // broken queue from hanging the test.
    size_t total = 0;
    for (int frame = 0; frame < 1'000'000 && total < size_t{kThreads * kPerThread}; ++frame) {
        step();
        total = 0;
        for (const auto& s : seen) total += s.size();
        std::this_thread::yield();
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(s[i], i);
    }
}

TEST_F(MainThreadQueueThreadTest, AFunctionPostedDuringTheDrainRunsInTheNextFrame) {
    int stage = 0;
    scheduler()->performFunctionInMainThread([&] {
        stage = 1;
        scheduler()->performFunctionInMainThread([&] { stage = 2; });
    });
    step();
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(scheduler()->pendingFunctions(), 1u);
    step();
    EXPECT_EQ(stage, 2);
}

TEST_F(MainThreadQueueThreadTest, TheQueueDrainsEvenWhileTheLoopIsStopped) {
    bool ran = false;
    director()->stopAnimation();
    std::thread([&] { scheduler()->performFunctionInMainThread([&ran] { ran = true; }); }).join();
    step();
    EXPECT_TRUE(ran);
}
