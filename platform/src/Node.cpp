// Node: geometry, opacity, the tree with its clean-up, lifecycle and drawing
// order. Sections: thread checks, geometry, colour, tree, lifecycle, actions
// and schedules, drawing.
#include "platform/Node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "DirectorAccess.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace pf {

// --- Thread checks -----------------------------------------------------------

namespace {

std::atomic<std::thread::id> g_mainThread{};
unsigned g_arrivalCounter = 0;

// Marks a child list as being walked for the life of the guard.
class WalkGuard {
public:
    explicit WalkGuard(int& counter) : m_counter(counter) { ++m_counter; }
    ~WalkGuard() { --m_counter; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    int& m_counter;
};

uint8_t multiplyOpacity(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

void recordMainThread() { g_mainThread.store(std::this_thread::get_id()); }

bool isMainThread() {
    std::thread::id main = g_mainThread.load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

void failAssertion(const char* message, const char* file, int line) {
    log("%s:%d: %s", file, line, message);
    std::abort();
}

void assertMainThread(const char* what) {
    if (isMainThread()) return;
    std::string message = std::string(what) +
                          " called off the main thread; post the call with "
                          "Scheduler::performFunctionInMainThread instead";
    failAssertion(message.c_str(), __FILE__, __LINE__);
}

static void assertNotWalking(int walking, const char* what) {
    if (walking == 0) return;
    std::string message = std::string(what) +
                          ": the child list is being walked (drawing, entering or leaving); defer it "
                          "with Scheduler::performFunctionInMainThread or an action";
    failAssertion(message.c_str(), __FILE__, __LINE__);
}

// --- Construction ------------------------------------------------------------

Node::Node() = default;

Ptr<Node> Node::create() { return createNode<Node>(); }

Node::~Node() {
    // NOTE: the last reference must be dropped on the main thread (a worker
    // hands its nodes back through performFunctionInMainThread): freeing a
    // node reaches into the scheduler and the dispatcher, which are not
    // thread-safe.
    // The children may outlive us when someone else holds them; they must not
    // keep a pointer to a dead parent.
    for (const Ptr<Node>& child : m_children) child->m_parent = nullptr;
    if (Director* director = directorIfExists()) {
        assertMainThread("Node::~Node (the last reference to a node was dropped)");
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getScheduler()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// --- Geometry ----------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    assertMainThread("Node::setPosition");
    m_position = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    assertMainThread("Node::setAnchorPoint");
    m_anchor = anchor;
}

void Node::setContentSize(const Size& size) {
    assertMainThread("Node::setContentSize");
    if (size == m_contentSize) return;
    m_contentSize = size;
    onContentSizeChanged();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    assertMainThread("Node::setScale");
    m_scaleX = sx;
    m_scaleY = sy;
}

void Node::setScaleX(float sx) { setScale(sx, m_scaleY); }
void Node::setScaleY(float sy) { setScale(m_scaleX, sy); }

void Node::setRotation(float degrees) {
    assertMainThread("Node::setRotation");
    m_rotation = degrees;
}

void Node::setVisible(bool visible) {
    assertMainThread("Node::setVisible");
    m_visible = visible;
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->m_parent) {
        if (!node->m_visible) return false;
    }
    return true;
}

void Node::setLocalZOrder(int z) {
    assertMainThread("Node::setLocalZOrder");
    m_localZ = z;
}

Transform Node::getNodeToParentTransform() const {
    // Scale, then rotate clockwise (y up), about the anchor point, which is
    // placed at the position.
    float radians = m_rotation * static_cast<float>(M_PI) / 180.f;
    float cosine = std::cos(radians), sine = std::sin(radians);
    Transform t;
    t.a = cosine * m_scaleX;
    t.b = -sine * m_scaleX;
    t.c = sine * m_scaleY;
    t.d = cosine * m_scaleY;
    Vec2 anchorPoints(m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height);
    t.tx = m_position.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = m_position.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const { return getNodeToParentTransform().applyToRect(Rect(Vec2::ZERO, getContentSize())); }

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, getContentSize()));
}

// --- Colour and opacity --------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    assertMainThread("Node::setOpacity");
    m_opacity = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    if (m_parent && m_parent->m_cascadeOpacity) return multiplyOpacity(m_opacity, m_parent->getDisplayedOpacity());
    return m_opacity;
}

void Node::setColor(const Color3B& color) {
    assertMainThread("Node::setColor");
    m_color = color;
}

// --- Tree ----------------------------------------------------------------------

void Node::addChild(const Ptr<Node>& child) { addChild(child, child ? child->m_localZ : 0); }

void Node::addChild(const Ptr<Node>& child, int localZ, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, localZ);
}

void Node::addChild(const Ptr<Node>& child, int localZ, int tag) {
    if (child) child->m_tag = tag;
    addChild(child, localZ);
}

void Node::addChild(const Ptr<Node>& child, int localZ) {
    assertMainThread("Node::addChild");
    PF_ASSERT(child, "Node::addChild: the child is null (did its create() fail?)");
    PF_ASSERT(!child->m_parent, "Node::addChild: the child already has a parent; remove it from that one first");
    for (const Node* n = this; n; n = n->m_parent) {
        PF_ASSERT(n != child.get(), "Node::addChild: a node cannot become a child of itself or its descendant");
    }
    assertNotWalking(m_walking, "Node::addChild");
    child->m_localZ = localZ;
    child->m_orderOfArrival = ++g_arrivalCounter;
    child->m_parent = this;
    m_children.push_back(child);
    if (m_running) {
        Ptr<Node> keep = child;
        keep->enter();
        if (m_shown && keep->m_parent == this) keep->becomeVisible();
    }
}

void Node::removeChild(const Ptr<Node>& child, bool cleanup) { removeChild(child.get(), cleanup); }

void Node::removeChild(Node* child, bool cleanup) {
    assertMainThread("Node::removeChild");
    if (!child) return;
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it != m_children.end()) detachChild(static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    assertMainThread("Node::removeAllChildren");
    assertNotWalking(m_walking, "Node::removeAllChildren");
    std::vector<Ptr<Node>> children = m_children;
    for (const Ptr<Node>& child : children) removeChild(child.get(), cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!m_parent) return;
    Ptr<Node> keep = weak_from_this().lock();
    m_parent->removeChild(this, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    assertNotWalking(m_walking, "Node::removeChild");
    // The child's exit hook may run code that drops the last other reference.
    Ptr<Node> child = m_children[index];
    if (child->m_running) child->exit();
    if (cleanup) child->cleanup();
    // The hooks may have changed the list, so look the child up again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    if (child->m_parent == this) child->m_parent = nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const Ptr<Node>& child : m_children) {
        if (child->m_name == name) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const Ptr<Node>& child : m_children) {
        if (child->m_tag == tag) return child.get();
    }
    return nullptr;
}

Node* Node::findNode(const std::string& name) {
    if (m_name == name) return this;
    for (const Ptr<Node>& child : m_children) {
        if (Node* found = child->findNode(name)) return found;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->m_parent) root = root->m_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Pause and clean-up ----------------------------------------------------------

void Node::pause() {
    assertMainThread("Node::pause");
    m_paused = true;
}

void Node::resume() {
    assertMainThread("Node::resume");
    m_paused = false;
}

void Node::cleanup() {
    assertMainThread("Node::cleanup");
    if (Director* director = directorIfExists()) {
        director->getScheduler()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    WalkGuard walking(m_walking);
    for (const Ptr<Node>& child : m_children) child->cleanup();
}

// --- Lifecycle -------------------------------------------------------------------

void Node::enter() {
    Ptr<Node> keep = weak_from_this().lock();
    m_running = true;
    m_shown = false;
    {
        WalkGuard walking(m_walking);
        for (const Ptr<Node>& child : m_children) child->enter();
    }
    enterBookkeeping();
    onEnter();
}

void Node::becomeVisible() {
    Ptr<Node> keep = weak_from_this().lock();
    if (!m_running) return;
    m_shown = true;
    {
        WalkGuard walking(m_walking);
        for (const Ptr<Node>& child : m_children) child->becomeVisible();
    }
    onBecameVisible();
}

void Node::exit() {
    Ptr<Node> keep = weak_from_this().lock();
    {
        WalkGuard walking(m_walking);
        for (const Ptr<Node>& child : m_children) child->exit();
    }
    m_running = false;
    m_shown = false;
    onExit();
}

void Node::setRunningRecursive(bool running) {
    if (running) {
        enter();
    } else {
        exit();
    }
}

// --- Actions and schedules ---------------------------------------------------------

Ptr<Action> Node::runAction(const Ptr<Action>& action) {
    assertMainThread("Node::runAction");
    PF_ASSERT(action, "Node::runAction: the action is null");
    Director::getInstance()->getScheduler()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    assertMainThread("Node::stopAllActions");
    if (Director* director = directorIfExists()) director->getScheduler()->removeAllActionsFromTarget(this);
}

void Node::stopAction(const Ptr<Action>& action) {
    assertMainThread("Node::stopAction");
    if (Director* director = directorIfExists()) director->getScheduler()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    assertMainThread("Node::stopActionByTag");
    if (Director* director = directorIfExists()) director->getScheduler()->removeActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    Director* director = directorIfExists();
    return director ? director->getScheduler()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this)) : 0;
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    assertMainThread("Node::schedule");
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    assertMainThread("Node::unschedule");
    if (Director* director = directorIfExists()) director->getScheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    assertMainThread("Node::unscheduleAllCallbacks");
    if (Director* director = directorIfExists()) director->getScheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    Director* director = directorIfExists();
    return director && director->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

// --- Drawing -----------------------------------------------------------------------

void Node::draw(Canvas&, const Transform&, uint8_t) {}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted;
    sorted.reserve(m_children.size());
    for (const Ptr<Node>& child : m_children) sorted.push_back(child.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Node* a, const Node* b) { return a->m_localZ < b->m_localZ; });
    return sorted;
}

void Node::visit(Canvas& canvas, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!m_visible) return;
    Transform toWorld = parentToWorld * getNodeToParentTransform();
    uint8_t displayed = multiplyOpacity(m_opacity, parentOpacity);
    uint8_t passedOn = m_cascadeOpacity ? displayed : 255;
    WalkGuard walking(m_walking);
    std::vector<Node*> sorted = sortedChildren();
    size_t i = 0;
    for (; i < sorted.size() && sorted[i]->m_localZ < 0; ++i) sorted[i]->visit(canvas, toWorld, passedOn);
    draw(canvas, toWorld, displayed);
    for (; i < sorted.size(); ++i) sorted[i]->visit(canvas, toWorld, passedOn);
}

}  // namespace pf
