// ListView: layout of the items, scrolling by dragging, the selection events
// and clipping.
//
// Touches reach the list in two ways. A widget inside the list (a row button,
// a check box in an option row) claims its own touch and hands every phase
// over to the list (Widget::handleTouch*), so the list can scroll and report
// the selection while the widget still sees its click. A touch that no item
// claims (on the gaps, on passive items such as rich texts, on disabled rows)
// is claimed by the list's own listener behind the items. Both feed one
// gesture: beginGesture, moveGesture, endGesture.
//
// Sections: items and layout, scrolling, gestures, drawing.
#include "platform/ListView.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Canvas.h"
#include "InputProbe.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Log.h"

namespace pf {

namespace {

// A vertical move of more than this share of the visible height turns a touch
// into a drag of the list: about 19 points on a 960-point-high screen, enough
// to absorb the wobble of a finger that means to tap.
constexpr float DRAG_THRESHOLD_SHARE = 1.f / 50;
// After a drag the list coasts on for a moment: the speed decays by this rate
// per second and the list stops once it is slower than MIN_COAST_SPEED points
// per second. A finger that rested longer than COAST_RELEASE_WINDOW seconds
// before lifting leaves no speed.
constexpr float COAST_DECAY = 8.f;
constexpr float MIN_COAST_SPEED = 20.f;
constexpr float MAX_COAST_SPEED = 4000.f;
constexpr double COAST_RELEASE_WINDOW = 0.1;
const char* const COAST_KEY = "pf.ListView.coast";

}  // namespace

// --- Items and layout ----------------------------------------------------------

Ptr<ListView> ListView::create() { return createNode<ListView>(); }

bool ListView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_isList = true;
    m_inner = Node::create();
    m_inner->setName("innerContainer");
    addChild(m_inner);
    setTouchEnabled(true);
    return true;
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    m_gravity = gravity;
    doLayout();
}

void ListView::pushBackCustomItem(const Ptr<Widget>& item) { insertCustomItem(item, m_items.size()); }

void ListView::insertCustomItem(const Ptr<Widget>& item, size_t index) {
    assertMainThread("ListView::insertCustomItem");
    assert(item && "ListView: the item is null; check that its create() succeeded");
    if (!item) {
        log("ListView: a null item was not added (its create() failed?)");
        return;
    }
    index = std::min(index, m_items.size());
    m_inner->addChild(item);
    m_items.insert(m_items.begin() + long(index), item);
    if (m_selected >= long(index)) ++m_selected;
    doLayout();
}

void ListView::removeItem(size_t index) {
    assertMainThread("ListView::removeItem");
    if (index >= m_items.size()) {
        log("ListView: no item %zu to remove (the list has %zu)", index, m_items.size());
        return;
    }
    Ptr<Widget> item = m_items[index];  // alive until the bookkeeping is done
    if (m_gestureItem.lock() == item) resetGesture();
    m_items.erase(m_items.begin() + long(index));
    m_inner->removeChild(item, true);
    if (m_selected == long(index)) {
        m_selected = -1;
    } else if (m_selected > long(index)) {
        --m_selected;
    }
    doLayout();
}

void ListView::removeLastItem() {
    if (!m_items.empty()) removeItem(m_items.size() - 1);
}

void ListView::removeAllItems() {
    assertMainThread("ListView::removeAllItems");
    resetGesture();
    std::vector<Ptr<Widget>> items;
    items.swap(m_items);
    m_inner->removeAllChildren();
    m_selected = -1;
    doLayout();
}

Widget* ListView::getItem(size_t index) const { return index < m_items.size() ? m_items[index].get() : nullptr; }

long ListView::getIndex(const Widget* item) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item) return long(i);
    }
    return -1;
}

// Items are stacked from the top of the inner container, each moved so that
// its bounding box (anchor, scale and rotation included) touches the line
// below the previous one. The inner container is as high as the items.
void ListView::doLayout() {
    if (!m_inner) return;  // the content size is set before init made the container
    float width = getContentSize().width;
    float total = 0;
    m_laidOutSizes.clear();
    for (const auto& item : m_items) {
        Size size = item->getBoundingBox().size;
        m_laidOutSizes.push_back(size);
        total += size.height;
    }
    if (m_items.size() > 1) total += m_margin * float(m_items.size() - 1);
    m_innerHeight = total;
    m_inner->setContentSize(Size(width, total));

    float top = total;
    for (const auto& item : m_items) {
        Rect box = item->getBoundingBox();
        float dx = 0;
        switch (m_gravity) {
        case Gravity::LEFT: dx = -box.getMinX(); break;
        case Gravity::RIGHT: dx = width - box.getMaxX(); break;
        case Gravity::CENTER_HORIZONTAL: dx = width / 2 - box.getMidX(); break;
        }
        item->setPosition(item->getPosition() + Vec2(dx, top - box.getMaxY()));
        top -= box.size.height + m_margin;
    }
    setScrollOffset(m_offset);
}

// Items may change size after they were added (a rich text laid out later);
// the list notices before it draws.
bool ListView::layoutIsStale() const {
    if (m_laidOutSizes.size() != m_items.size()) return true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!(m_items[i]->getBoundingBox().size == m_laidOutSizes[i])) return true;
    }
    return false;
}

void ListView::onContentSizeChanged() { doLayout(); }

// --- Scrolling -------------------------------------------------------------------

float ListView::getInnerHeight() const { return m_innerHeight; }

void ListView::setScrollOffset(float offset) {
    float height = getContentSize().height;
    float maxOffset = std::max(0.f, m_innerHeight - height);
    m_offset = std::clamp(offset, 0.f, maxOffset);
    if (m_inner) m_inner->setPosition(Vec2(0, height - m_innerHeight + m_offset));
}

void ListView::jumpToBottom() { setScrollOffset(m_innerHeight); }

void ListView::startDeceleration() {
    if (std::fabs(m_velocity) < MIN_COAST_SPEED) return;
    m_velocity = std::clamp(m_velocity, -MAX_COAST_SPEED, MAX_COAST_SPEED);
    schedule([this](float dt) { decelerate(dt); }, 0, COAST_KEY);
}

// The speed decays exponentially; the step is the exact distance covered in
// dt, so the coast is as long at any frame rate: in all speed / COAST_DECAY.
void ListView::decelerate(float dt) {
    float before = m_offset;
    float decay = std::exp(-COAST_DECAY * dt);
    setScrollOffset(m_offset + m_velocity * (1 - decay) / COAST_DECAY);
    m_velocity *= decay;
    bool atEdge = m_offset == before && dt > 0;
    if (std::fabs(m_velocity) < MIN_COAST_SPEED || atEdge) {
        m_velocity = 0;
        unschedule(COAST_KEY);
    }
}

// --- Gestures --------------------------------------------------------------------

float ListView::dragThreshold() const {
    float visible = Director::getInstance()->getVisibleSize().height;
    if (visible <= 0) visible = getContentSize().height;
    return std::max(1.f, visible * DRAG_THRESHOLD_SHARE);
}

long ListView::itemIndexAt(Vec2 worldPoint) const {
    for (size_t i = m_items.size(); i-- > 0;) {
        const auto& item = m_items[i];
        if (item->isVisible() && item->hitTest(worldPoint)) return long(i);
    }
    return -1;
}

long ListView::itemIndexOf(const Node* descendant) const {
    const Node* n = descendant;
    while (n && n->getParent() != m_inner.get()) n = n->getParent();
    for (size_t i = 0; n && i < m_items.size(); ++i) {
        if (m_items[i].get() == n) return long(i);
    }
    return -1;
}

void ListView::notifySelection(EventType type) {
    Ptr<Node> keep = self();  // the listener may remove the list
    if (m_onSelect) m_onSelect(this, type);
}

void ListView::beginGesture(Vec2 location, Widget* source) {
    unschedule(COAST_KEY);
    m_velocity = 0;
    m_tracking = true;
    m_dragging = false;
    m_gestureStart = location;
    m_offsetAtStart = m_offset;
    m_lastMoveY = location.y;
    m_lastMoveMicros = clock().nowMicros();
    m_gestureSource = source ? std::static_pointer_cast<Widget>(source->self()) : nullptr;
    m_gestureItem.reset();

    long index = source ? itemIndexOf(source) : itemIndexAt(location);
    // A disabled row stops reacting; the list still scrolls under it.
    if (index < 0 || !m_items[size_t(index)]->isEnabled()) return;
    m_gestureItem = m_items[size_t(index)];
    m_selected = index;
    notifySelection(EventType::ON_SELECTED_ITEM_START);
}

void ListView::moveGesture(Vec2 location) {
    if (!m_tracking) return;
    int64_t now = clock().nowMicros();
    if (now > m_lastMoveMicros) {
        m_velocity = (location.y - m_lastMoveY) / float((now - m_lastMoveMicros) / 1e6);
        m_lastMoveY = location.y;
        m_lastMoveMicros = now;
    }
    float dy = location.y - m_gestureStart.y;
    // A list whose items all fit cannot scroll: it leaves the touch to the
    // item, which then behaves as anywhere else (a click if it ends inside).
    bool canScroll = m_innerHeight > getContentSize().height;
    if (!m_dragging && canScroll && std::fabs(dy) > dragThreshold()) {
        m_dragging = true;
        if (auto source = m_gestureSource.lock()) source->cancelTouch();
    }
    // The point of the content under the finger at the start stays under it.
    if (m_dragging) setScrollOffset(m_offsetAtStart + dy);
}

void ListView::endGesture(Vec2 location) {
    if (!m_tracking) return;
    bool dragged = m_dragging;
    Ptr<Widget> item = m_gestureItem.lock();
    if (clock().nowMicros() - m_lastMoveMicros > int64_t(COAST_RELEASE_WINDOW * 1e6)) m_velocity = 0;
    resetGesture();
    if (dragged) {
        startDeceleration();
        return;
    }
    m_velocity = 0;
    long index = item ? getIndex(item.get()) : -1;
    if (index < 0 || !item->isEnabled() || !hitTest(location) || !item->hitTest(location)) return;
    m_selected = index;
    notifySelection(EventType::ON_SELECTED_ITEM_END);
}

void ListView::resetGesture() {
    m_tracking = false;
    m_dragging = false;
    m_gestureItem.reset();
    m_gestureSource.reset();
}

// Touches are single, so a touch that begins while a gesture runs is either
// the same touch offered to a second widget (the first did not swallow it),
// or a new one after a gesture whose end never came (its widget was removed
// or lost its listener meanwhile). Only the first case is a live gesture.
bool ListView::hasLiveItemGesture() const {
    if (!m_tracking) return false;
    auto source = m_gestureSource.lock();
    return source && source->isRunning() && itemIndexOf(source.get()) >= 0 && source->m_listener &&
           source->m_listener->isRegistered();
}

void ListView::itemTouchBegan(Widget* source, Vec2 location) {
    if (hasLiveItemGesture()) return;
    beginGesture(location, source);
}

void ListView::itemTouchMoved(Widget* source, Vec2 location) {
    if (m_gestureSource.lock().get() == source) moveGesture(location);
}

void ListView::itemTouchEnded(Widget* source, Vec2 location) {
    if (m_gestureSource.lock().get() == source) endGesture(location);
}

void ListView::itemTouchCancelled(Widget* source) {
    if (m_gestureSource.lock().get() == source) resetGesture();
}

bool ListView::onTouchBegan(Touch* touch, Event*) {
    Vec2 location = touch->getLocation();
    if (!hitTest(location)) return false;
    // NOTE: an item that claimed this very touch without swallowing it has
    // already begun the gesture; claiming it again would scroll twice.
    if (hasLiveItemGesture()) return false;
    beginGesture(location, nullptr);
    return true;
}

void ListView::onTouchMoved(Touch* touch, Event*) {
    if (!m_gestureSource.lock()) moveGesture(touch->getLocation());
}

void ListView::onTouchEnded(Touch* touch, Event*) {
    if (!m_gestureSource.lock()) endGesture(touch->getLocation());
}

void ListView::onTouchCancelled(Touch*, Event*) {
    if (!m_gestureSource.lock()) resetGesture();
}

// --- Drawing -----------------------------------------------------------------------

Rect ListView::worldClipRect(const Transform& parentToWorld) const {
    const Size& size = getContentSize();
    return (parentToWorld * getNodeToParentTransform()).applyToRect(Rect(0, 0, size.width, size.height));
}

void ListView::visit(Canvas& canvas, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (layoutIsStale()) doLayout();
    canvas.pushClip(worldClipRect(parentToWorld));
    Widget::visit(canvas, parentToWorld, parentOpacity);
    canvas.popClip();
}

// --- Finding and showing ------------------------------------------------------

namespace {

void collectListsAt(Node* node, Vec2 point, ListView*& front) {
    if (!node->isVisible()) return;
    if (auto* list = nodeCast<ListView>(node); list && list->getWorldBoundingBox().containsPoint(point)) front = list;
    for (Node* child : node->sortedChildren()) collectListsAt(child, point, front);
}

}  // namespace

bool ListView::scrollAt(Vec2 designPoint, float delta) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    ListView* front = nullptr;
    collectListsAt(scene, designPoint, front);
    if (!front || touchCoveredBy(front, designPoint)) return false;
    front->setScrollOffset(front->getScrollOffset() + delta);
    return true;
}

bool ListView::secondaryClickAt(Vec2 designPoint) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    ListView* front = nullptr;
    collectListsAt(scene, designPoint, front);
    if (!front || !front->m_onSecondaryClick || touchCoveredBy(front, designPoint)) return false;
    const long index = front->itemIndexAt(designPoint);
    if (index < 0 || !front->m_items[size_t(index)]->isEnabled()) return false;
    Ptr<Node> keep = front->self();  // the callback may remove the list
    front->m_onSecondaryClick(front, size_t(index));
    return true;
}

ListView* ListView::enclosing(const Node* node) {
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* list = nodeCast<ListView>(n)) return list;
    return nullptr;
}

void ListView::scrollToShow(const Node* node) {
    const Rect view = getWorldBoundingBox();
    const Rect box = node->getWorldBoundingBox();
    // World units per offset unit (the list may be scaled).
    const float scale = getContentSize().height > 0 ? view.size.height / getContentSize().height : 1.f;
    if (scale <= 0) return;
    float move = 0;  // world units the items must move up
    if (box.getMaxY() > view.getMaxY() || box.size.height > view.size.height) move = box.getMaxY() - view.getMaxY();
    else if (box.getMinY() < view.getMinY()) move = box.getMinY() - view.getMinY();
    // Moving the items up is a larger offset; a box above the view moves them down.
    setScrollOffset(getScrollOffset() - move / scale);
}

}  // namespace pf
