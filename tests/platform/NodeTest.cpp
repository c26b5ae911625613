#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "platform/Actions.h"
#include "platform/Events.h"
#include "platform/Node.h"

using namespace pf;
using coretest::Calls;
using coretest::HookNode;

namespace {

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(TransformTest, MultiplyAppliesRightOperandFirstAndInverseUndoes) {
    Transform scale{2, 0, 0, 3, 0, 0};
    Transform move{1, 0, 0, 1, 10, 20};
    expectNear((move * scale).apply({1, 1}), {12, 23});
    expectNear((scale * move).apply({1, 1}), {22, 63});
    Transform skewed{0.5f, 1.f, -2.f, 1.5f, 7, -3};
    expectNear(skewed.inverse().apply(skewed.apply({4, -9})), {4, -9});
}

TEST(TransformTest, ApplyToRectGivesTheBoundingBoxOfTheCorners) {
    // A quarter turn maps the 10x20 rectangle onto a 20x10 one.
    Transform quarter{0, -1, 1, 0, 0, 0};
    Rect box = quarter.applyToRect(Rect(0, 0, 10, 20));
    EXPECT_EQ(box, Rect(0, -10, 20, 10));
}

TEST(TransformTest, RectOperations) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_FALSE(r.containsPoint({10.1f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(11, 0, 5, 5)));
    EXPECT_EQ(r.unionWithRect(Rect(-5, 2, 2, 20)), Rect(-5, 0, 15, 22));
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.f);
}

class NodeTest : public coretest::CoreTest {};

TEST_F(NodeTest, PositionIsWhereTheAnchorPointLands) {
    auto node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(200, 300);
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));
    expectNear(node->convertToWorldSpace({50, 25}), {200, 300});
}

TEST_F(NodeTest, PositiveRotationTurnsClockwiseOnScreen) {
    auto node = Node::create();
    node->setRotation(90);
    // With y up, clockwise takes the x axis down onto -y.
    expectNear(node->convertToWorldSpace({10, 0}), {0, -10});
    expectNear(node->convertToWorldSpace({0, 10}), {10, 0});
}

TEST_F(NodeTest, NegativeScaleMirrorsAboutTheAnchor) {
    auto node = Node::create();
    node->setContentSize({100, 40});
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(500, 500);
    node->setScale(-1.f, 2.f);
    expectNear(node->convertToWorldSpace({0, 0}), {550, 460});
    expectNear(node->convertToWorldSpace({100, 40}), {450, 540});
    EXPECT_EQ(node->getBoundingBox(), Rect(450, 460, 100, 80));
}

TEST_F(NodeTest, WorldTransformComposesAncestorsAndConvertsBack) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    auto child = Node::create();
    child->setPosition(10, 5);
    child->setRotation(30);
    parent->addChild(child);
    Vec2 world = child->convertToWorldSpace({3, 4});
    expectNear(child->convertToNodeSpace(world), {3, 4});
    expectNear(child->convertToWorldSpace({0, 0}), {120, 110});
}

TEST_F(NodeTest, OpacityCascadesOnlyFromCascadingParents) {
    auto grand = Node::create();
    auto parent = Node::create();
    auto child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no parent cascades
    parent->setCascadeOpacityEnabled(true);
    grand->setCascadeOpacityEnabled(true);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, DrawsChildrenByZThenInsertionOrderAndSkipsInvisibleSubtrees) {
    Calls calls;
    auto root = HookNode::create("root", &calls);
    root->addChild(HookNode::create("a", &calls), 1);
    root->addChild(HookNode::create("b", &calls), -1);
    root->addChild(HookNode::create("c", &calls), 1);
    root->addChild(HookNode::create("d", &calls), 0);
    auto hidden = HookNode::create("hidden", &calls);
    hidden->addChild(HookNode::create("under-hidden", &calls));
    hidden->setVisible(false);
    root->addChild(hidden, 5);
    coretest::NullCanvas canvas;
    root->visit(canvas, Transform::IDENTITY, 255);
    EXPECT_EQ(calls, (Calls{"b.draw", "root.draw", "d.draw", "a.draw", "c.draw"}));
}

TEST_F(NodeTest, ChildrenEnterWithARunningParentAndExitWhenRemoved) {
    Calls calls;
    auto scene = runScene();
    auto parent = HookNode::create("parent", &calls);
    parent->addChild(HookNode::create("child", &calls));
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    // The scene is already on screen, so a late node becomes visible at once.
    EXPECT_EQ(calls, (Calls{"child.enter", "parent.enter", "child.visible", "parent.visible"}));
    calls.clear();
    parent->removeFromParent();
    EXPECT_EQ(calls, (Calls{"child.exit", "parent.exit"}));
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsSchedulesAndListenersOfTheSubtree) {
    auto scene = runScene();
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    child->runAction(MoveBy::create(1, {10, 0}));
    child->schedule([](float) {}, 0.1f, "tick");
    auto listener = EventListenerKeyboard::create();
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, child.get());

    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(child->isScheduled("tick"));
    scene->addChild(parent);
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(listener->isRegistered());
}

TEST_F(NodeTest, FreeingANodeDetachesItsChildrenAndDropsItsEntries) {
    const size_t own = director()->getEventDispatcher()->getListenerCount();  // the focus ring's
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
        parent->schedule([](float) {}, 0, "x");
        auto listener = EventListenerKeyboard::create();
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, parent.get());
        EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), own + 1);
    }
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), own);
}

TEST_F(NodeTest, ANodeMayRemoveItselfFromItsOwnCallback) {
    auto scene = runScene();
    Node* raw = nullptr;
    {
        auto node = Node::create();
        raw = node.get();
        scene->addChild(node);
    }
    bool after = false;
    raw->runAction(Sequence::create(CallFunc::create([raw] { raw->removeFromParent(); }),
                                    CallFunc::create([&after] { after = true; })));
    step();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // the clean-up stopped the rest of the sequence
}

TEST_F(NodeTest, FindsNodesByNameTagAndDepth) {
    auto root = Node::create();
    auto mid = Node::create();
    auto leaf = Node::create();
    root->addChild(mid, 0, "mid");
    mid->addChild(leaf, 0, 7);
    leaf->setName("leaf");
    EXPECT_EQ(root->getChildByName("mid"), mid.get());
    EXPECT_EQ(mid->getChildByTag(7), leaf.get());
    EXPECT_EQ(root->getChildByName("leaf"), nullptr);
    EXPECT_EQ(root->findNode("leaf"), leaf.get());
    leaf->setVisible(true);
    mid->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleInTree());
}

class ModifyingDraw : public Node {
    PF_NODE_TYPE(ModifyingDraw)
    static Ptr<ModifyingDraw> create() { return createNode<ModifyingDraw>(); }

protected:
    ModifyingDraw() = default;
    void draw(Canvas&, const Transform&, uint8_t) override { getParent()->addChild(Node::create()); }
};

using NodeDeathTest = NodeTest;

TEST_F(NodeDeathTest, ChangingAChildListWhileItIsWalkedAsksToDeferIt) {
    auto root = Node::create();
    root->addChild(ModifyingDraw::create());
    coretest::NullCanvas canvas;
    EXPECT_DEATH(root->visit(canvas, Transform::IDENTITY, 255), "defer it");
}

TEST_F(NodeDeathTest, MutatingOffTheMainThreadAsksToPostTheCall) {
    auto node = Node::create();
    EXPECT_DEATH(
        {
            std::thread worker([&] { node->setPosition(1, 2); });
            worker.join();
        },
        "performFunctionInMainThread");
}

TEST_F(NodeDeathTest, DroppingTheLastReferenceOffTheMainThreadAsksToPostIt) {
    auto node = Node::create();
    EXPECT_DEATH(
        {
            std::thread worker([held = std::move(node)]() mutable { held.reset(); });
            worker.join();
        },
        "last reference");
}

TEST_F(NodeDeathTest, AWorkerCannotCreateTheDirectorAfterAReset) {
    EXPECT_DEATH(
        {
            Director::reset();
            std::thread worker([] { Director::getInstance(); });
            worker.join();
        },
        "creating the director");
}

TEST_F(NodeDeathTest, AddingANodeThatHasAParentFails) {
    auto a = Node::create();
    auto b = Node::create();
    auto child = Node::create();
    a->addChild(child);
    EXPECT_DEATH(b->addChild(child), "already has a parent");
}
