// The scene-graph node. Nodes are shared (reference counted with
// std::shared_ptr): a parent holds strong references to its children, a child
// knows its parent by a raw pointer. Every node is made by a static create()
// that returns nothing when initialisation fails.
//
// Sections: geometry, colour and opacity, tree, lifecycle hooks, actions and
// schedules, drawing.
//
// NOTE: node mutators must be called on the main thread; they assert it. A
// worker thread posts its change with Scheduler::performFunctionInMainThread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace pf {

class Action;
class Canvas;
class Scene;
class Node;

template <class T, class... Args>
Ptr<T> createNode(Args&&... args);

// Put at the top of every node class body. It names the type for dumps and
// lets createNode reach the protected constructor and init(). Ends in public:.
#define PF_NODE_TYPE(Type)                                  \
    template <class PfT, class... PfArgs>                   \
    friend ::pf::Ptr<PfT> pf::createNode(PfArgs&&... args); \
                                                            \
public:                                                     \
    const char* typeName() const override { return #Type; }

// Asserts that the caller runs on the main thread (the thread that created the
// Director). `what` names the operation for the message.
void assertMainThread(const char* what);
bool isMainThread();

class Node : public std::enable_shared_from_this<Node> {
    template <class PfT, class... PfArgs>
    friend ::pf::Ptr<PfT> pf::createNode(PfArgs&&... args);

public:
    static Ptr<Node> create();
    virtual ~Node();

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The type shown by dumps and used by the harness to find nodes by type.
    virtual const char* typeName() const { return "Node"; }

    // --- Identity ----------------------------------------------------------
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // --- Geometry ----------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }
    void setScale(float scale);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return m_scaleX; }  // the x scale
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZ; }

    // Maps the node's own coordinates (0..content size) into its parent's.
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;
    // The content rectangle in world (scene) coordinates.
    Rect getWorldBoundingBox() const;

    // --- Colour and opacity ------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times the displayed opacity of the parent when cascading.
    uint8_t getDisplayedOpacity() const;
    // When on, the children's displayed opacity is multiplied by this node's.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }

    // --- Tree --------------------------------------------------------------
    void addChild(const Ptr<Node>& child);
    void addChild(const Ptr<Node>& child, int localZ);
    void addChild(const Ptr<Node>& child, int localZ, const std::string& name);
    void addChild(const Ptr<Node>& child, int localZ, int tag);
    // cleanup: stop the child's (and its descendants') actions, schedules and
    // listeners.
    void removeChild(const Ptr<Node>& child, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return m_parent; }
    // Children in insertion order (not sorted by z).
    const std::vector<Ptr<Node>>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search of the whole subtree, this node included.
    Node* findNode(const std::string& name);
    // The scene at the root of this node's tree, or nothing.
    Scene* getScene() const;
    // Part of the running scene's tree and entered.
    bool isRunning() const { return m_running; }
    Ptr<Node> self() { return shared_from_this(); }

    // --- Pause -------------------------------------------------------------
    // A paused node's actions and schedules do not advance and its listeners
    // receive nothing. Not recursive. A node that is not running (not in the
    // running scene, or in a scene covered by a pushed one) is held the same
    // way until it enters again.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // Stops actions, schedules and listeners of this node and every descendant.
    void cleanup();

    // --- Actions and schedules ---------------------------------------------
    Ptr<Action> runAction(const Ptr<Action>& action);
    void stopAllActions();
    void stopAction(const Ptr<Action>& action);
    void stopActionByTag(int tag);
    size_t getNumberOfRunningActions() const;

    // Calls callback(dt) every interval seconds (0: every frame), repeat+1
    // times in all (REPEAT_FOREVER: forever), the first time after delay
    // seconds. A second schedule under the same key replaces the first.
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffe;
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Drawing -----------------------------------------------------------
    // Draws this node (not the children) with the node-to-world transform and
    // the displayed opacity. The default draws nothing.
    virtual void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity);
    // Visits the subtree in drawing order (children with z < 0, self, the
    // rest; equal z in insertion order). Invisible subtrees are skipped.
    virtual void visit(Canvas& canvas, const Transform& parentToWorld, uint8_t parentOpacity);
    // Children sorted for drawing (stable by local z).
    std::vector<Node*> sortedChildren() const;

    // --- Lifecycle (called by the framework) --------------------------------
    // The framework's bookkeeping runs first, then the virtual hook.
    void enter();          // the node joined the running scene
    void becomeVisible();  // its scene is fully on screen
    void exit();           // the node left the running scene

protected:
    Node();
    // Hooks for subclasses; no need to call the base.
    virtual bool init() { return true; }
    virtual void onEnter() {}
    // After a transition to this node's scene has finished, after the scene
    // was shown without a transition and when a scene pushed over it was popped.
    virtual void onBecameVisible() {}
    virtual void onExit() {}
    // Content or transform changed (widgets relayout in it).
    virtual void onContentSizeChanged() {}

private:
    // The framework's own part of entering, for node kinds of the platform
    // (a widget's touch listener), run before onEnter. Subclasses of those
    // kinds cannot override it, so an onEnter that forgets its base breaks
    // nothing.
    virtual void enterBookkeeping() {}
    void detachChild(size_t index, bool cleanup);
    void setRunningRecursive(bool running);

    std::string m_name;
    int m_tag = -1;
    void* m_userData = nullptr;
    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotation = 0.f;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    bool m_visible = true;
    int m_localZ = 0;
    unsigned m_orderOfArrival = 0;
    bool m_running = false;
    bool m_shown = false;  // becomeVisible() ran since the last enter()
    bool m_paused = false;
    int m_walking = 0;  // > 0 while the child list is being walked
    Node* m_parent = nullptr;
    std::vector<Ptr<Node>> m_children;

    friend class Director;
    friend class EventDispatcher;
};

// Creates T with its default constructor and runs init(args...); nothing
// when init fails. Use it from the static create() of subclasses:
//   class MyLayer : public pf::Layer {
//       PF_NODE_TYPE(MyLayer)
//       static pf::Ptr<MyLayer> create() { return pf::createNode<MyLayer>(); }
//   protected:
//       MyLayer() = default;
//       bool init() override;
//   };
template <class T, class... Args>
Ptr<T> createNode(Args&&... args) {
    Ptr<T> node(new T());
    if (!node->init(std::forward<Args>(args)...)) return nullptr;
    return node;
}

// A node type check used by the harness and tests.
template <class T>
T* nodeCast(Node* node) {
    return dynamic_cast<T*>(node);
}

}  // namespace pf
