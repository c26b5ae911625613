#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/Events.h"
#include "platform/Node.h"

using namespace pf;
using coretest::Calls;

class EventDispatcherTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runScene();
        dispatcher = director()->getEventDispatcher();
    }
    // A full-screen node at local z `z` under `parent` (the scene by default).
    Ptr<Node> addNode(const std::string& name, int z = 0, Node* parent = nullptr) {
        auto node = Node::create();
        node->setName(name);
        node->setContentSize({540, 960});
        (parent ? parent : scene.get())->addChild(node, z);
        return node;
    }
    // A touch listener that records its calls and claims when `claim`.
    Ptr<EventListenerTouchOneByOne> touchRecorder(const std::string& name, bool claim, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            calls.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ".cancelled"); };
        return l;
    }
    Ptr<EventListenerCustom> customRecorder(const std::string& event, const std::string& name) {
        return EventListenerCustom::create(event, [this, name](EventCustom*) { calls.push_back(name); });
    }
    void tap(Vec2 at = {100, 100}) {
        dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, at);
        dispatcher->dispatchTouch(EventTouch::Phase::ENDED, at);
    }

    Ptr<Scene> scene;
    EventDispatcher* dispatcher = nullptr;
    Calls calls;
};

TEST_F(EventDispatcherTest, TouchOrderIsNegativeFixedThenFrontMostNodeThenPositiveFixed) {
    auto back = addNode("back", 0);
    auto front = addNode("front", 2);
    auto inner = addNode("inner", -1, front.get());  // drawn before front, after back
    dispatcher->addEventListenerWithFixedPriority(touchRecorder("fixed+5", false, false), 5);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("back", false, false), back.get());
    dispatcher->addEventListenerWithFixedPriority(touchRecorder("fixed-1", false, false), -1);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("inner", false, false), inner.get());
    dispatcher->addEventListenerWithFixedPriority(touchRecorder("fixed+1", false, false), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("front", false, false), front.get());
    dispatcher->addEventListenerWithFixedPriority(touchRecorder("fixed-7", false, false), -7);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("front-second", false, false), front.get());
    tap();
    EXPECT_EQ(calls, (Calls{"fixed-7.began", "fixed-1.began", "front.began", "front-second.began", "inner.began",
                            "back.began", "fixed+1.began", "fixed+5.began"}));
}

TEST_F(EventDispatcherTest, ASwallowingClaimStopsTheTouchAndOnlyClaimersSeeTheRest) {
    auto back = addNode("back", 0);
    auto middle = addNode("middle", 1);
    auto front = addNode("front", 2);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("back", true, false), back.get());
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("middle", true, true), middle.get());
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("front", false, false), front.get());
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, {10, 10});
    dispatcher->dispatchTouch(EventTouch::Phase::MOVED, {20, 10});
    dispatcher->dispatchTouch(EventTouch::Phase::ENDED, {30, 10});
    EXPECT_EQ(calls, (Calls{"front.began", "middle.began", "middle.moved", "middle.ended"}));
}

TEST_F(EventDispatcherTest, AClaimWithoutSwallowingLetsTheTouchGoOn) {
    auto a = addNode("a", 1);
    auto b = addNode("b", 0);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("a", true, false), a.get());
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("b", true, false), b.get());
    tap();
    EXPECT_EQ(calls, (Calls{"a.began", "b.began", "a.ended", "b.ended"}));
}

TEST_F(EventDispatcherTest, InvisiblePausedStoppedOrDisabledListenersGetNoTouches) {
    auto hiddenParent = addNode("hiddenParent");
    auto underHidden = addNode("underHidden", 0, hiddenParent.get());
    auto paused = addNode("paused");
    auto offstage = Node::create();
    auto disabled = touchRecorder("disabled", true, false);
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("underHidden", true, false), underHidden.get());
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("paused", true, false), paused.get());
    dispatcher->addEventListenerWithSceneGraphPriority(touchRecorder("offstage", true, false), offstage.get());
    dispatcher->addEventListenerWithFixedPriority(disabled, 1);
    hiddenParent->setVisible(false);
    paused->pause();
    disabled->setEnabled(false);
    tap();
    EXPECT_TRUE(calls.empty());
    // Once they qualify again they are served.
    hiddenParent->setVisible(true);
    paused->resume();
    scene->addChild(offstage);
    disabled->setEnabled(true);
    tap();
    EXPECT_EQ(calls.size(), 8u);
}

TEST_F(EventDispatcherTest, ListenersRemovedDuringDispatchAreNotCalledAndAddedOnesWaitForTheNext) {
    Ptr<EventListenerCustom> second = customRecorder("e", "second");
    auto first = EventListenerCustom::create("e", [&](EventCustom*) {
        calls.push_back("first");
        dispatcher->removeEventListener(second);
        dispatcher->addEventListenerWithFixedPriority(customRecorder("e", "late"), 3);
    });
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(second, 2);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"first"}));
    dispatcher->removeEventListener(first);
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (Calls{"first", "late"}));
}

TEST_F(EventDispatcherTest, ANodeRemovedByATouchHandlerStaysAliveUntilTheHandlerReturns) {
    Node* raw = nullptr;
    {
        auto node = addNode("doomed", 1);
        raw = node.get();
    }
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event* event) {
        raw->removeFromParent();
        calls.push_back(event->getCurrentTarget()->getName());  // still a live node
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, raw);
    tap();
    EXPECT_EQ(calls, (Calls{"doomed"}));
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(EventDispatcherTest, TouchesAreBlockedWhileBlockedAndClaimedOnesGetCancelled) {
    dispatcher->addEventListenerWithFixedPriority(touchRecorder("l", true, true), 1);
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, {1, 1});
    dispatcher->setTouchBlocked(true);
    dispatcher->dispatchTouch(EventTouch::Phase::MOVED, {2, 1});
    dispatcher->dispatchTouch(EventTouch::Phase::ENDED, {3, 1});
    tap();
    EXPECT_EQ(calls, (Calls{"l.began", "l.cancelled"}));
}

TEST_F(EventDispatcherTest, TheTouchReportsItsStartPreviousAndCurrentPoints) {
    Touch seen;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&seen](Touch* t, Event*) { seen = *t; };
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    dispatcher->dispatchTouch(EventTouch::Phase::BEGAN, {10, 10});
    dispatcher->dispatchTouch(EventTouch::Phase::MOVED, {15, 12});
    dispatcher->dispatchTouch(EventTouch::Phase::MOVED, {25, 20});
    EXPECT_EQ(seen.getStartLocation(), Vec2(10, 10));
    EXPECT_EQ(seen.getPreviousLocation(), Vec2(15, 12));
    EXPECT_EQ(seen.getDelta(), Vec2(10, 8));
}

TEST_F(EventDispatcherTest, StopPropagationEndsAKeyEventAtThatListener) {
    auto node = addNode("popup", 5);
    auto popup = EventListenerKeyboard::create();
    popup->onKeyReleased = [this](KeyCode key, Event* event) {
        calls.push_back("popup:" + std::to_string(static_cast<int>(key)));
        event->stopPropagation();
    };
    auto sceneKeys = EventListenerKeyboard::create();
    sceneKeys->onKeyReleased = [this](KeyCode, Event*) { calls.push_back("scene"); };
    dispatcher->addEventListenerWithFixedPriority(sceneKeys, 1);
    dispatcher->addEventListenerWithSceneGraphPriority(popup, node.get());
    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(calls, (Calls{"popup:6"}));
    node->removeFromParent();
    dispatcher->dispatchKey(KeyCode::BACK, false);
    EXPECT_EQ(calls, (Calls{"popup:6", "scene"}));
}

TEST_F(EventDispatcherTest, CustomEventsCarryTheirPayloadInPriorityOrder) {
    auto holder = addNode("holder");
    int payload = 42;
    auto onEvent = [this](const std::string& who) {
        return [this, who](EventCustom* e) {
            calls.push_back(who + ":" + std::to_string(*static_cast<int*>(e->getUserData())));
        };
    };
    // Registered in the "wrong" order on purpose: priority decides.
    dispatcher->addCustomEventListener("KEY", onEvent("builder"), 2);
    dispatcher->addEventListenerWithSceneGraphPriority(EventListenerCustom::create("KEY", onEvent("node")),
                                                       holder.get());
    dispatcher->addCustomEventListener("KEY", onEvent("slot"), 1);
    dispatcher->addCustomEventListener("OTHER", onEvent("other"), 1);
    dispatcher->dispatchCustomEvent("KEY", &payload);
    EXPECT_EQ(calls, (Calls{"node:42", "slot:42", "builder:42"}));
}

TEST_F(EventDispatcherTest, CustomListenersAreRemovedByName) {
    const size_t own = dispatcher->getListenerCount();  // the director's focus ring has its own
    dispatcher->addCustomEventListener("A", [this](EventCustom*) { calls.push_back("a1"); });
    dispatcher->addCustomEventListener(
        "A", [this](EventCustom*) { calls.push_back("a2"); }, 4);
    auto b = dispatcher->addCustomEventListener("B", [this](EventCustom*) { calls.push_back("b"); });
    b->setEnabled(false);
    EXPECT_TRUE(dispatcher->hasEventListener("A"));
    EXPECT_TRUE(dispatcher->hasEventListener("B"));  // disabled still counts
    dispatcher->removeCustomEventListeners("A");
    EXPECT_FALSE(dispatcher->hasEventListener("A"));
    dispatcher->dispatchCustomEvent("A");
    dispatcher->dispatchCustomEvent("B");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dispatcher->getListenerCount(), own + 1);
}

using EventDispatcherDeathTest = EventDispatcherTest;

TEST_F(EventDispatcherDeathTest, FixedPriorityZeroAndDoubleRegistrationAreMistakes) {
    auto l = EventListenerKeyboard::create();
    EXPECT_DEATH(dispatcher->addEventListenerWithFixedPriority(l, 0), "priority 0");
    dispatcher->addEventListenerWithFixedPriority(l, 1);
    EXPECT_DEATH(dispatcher->addEventListenerWithFixedPriority(l, 2), "registered already");
}
