#include "platform/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "DirectorAccess.h"
#include "platform/Director.h"
#include "platform/ListView.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

namespace pf {

namespace {

constexpr Color4F kRingColour{142 / 255.f, 0.f, 28 / 255.f, 0.9f};
constexpr Color4F kHoverColour{142 / 255.f, 0.f, 28 / 255.f, 0.35f};

bool shownUpTo(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool isInside(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

// Rows: centres within half the smaller height of the row's first member.
std::vector<Node*> inReadingOrder(std::vector<Node*> widgets) {
    auto centre = [](const Node* w) {
        const Rect box = w->getWorldBoundingBox();
        return Vec2(box.getMidX(), box.getMidY());
    };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&](const Node* a, const Node* b) { return centre(a).y > centre(b).y; });
    std::vector<Node*> ordered;
    for (size_t start = 0; start < widgets.size();) {
        const Rect first = widgets[start]->getWorldBoundingBox();
        size_t end = start + 1;
        while (end < widgets.size()) {
            const Rect box = widgets[end]->getWorldBoundingBox();
            if (first.getMidY() - box.getMidY() > 0.5f * std::min(first.size.height, box.size.height)) break;
            ++end;
        }
        std::stable_sort(widgets.begin() + long(start), widgets.begin() + long(end),
                         [&](const Node* a, const Node* b) { return centre(a).x < centre(b).x; });
        ordered.insert(ordered.end(), widgets.begin() + long(start), widgets.begin() + long(end));
        start = end;
    }
    return ordered;
}

// A rounded outline `margin` outside the box, as round as its short side
// allows (pills and round buttons get a ring of their own shape).
void strokeAround(Canvas& canvas, const Rect& box, float margin, float width, const Color4F& colour) {
    const float x0 = box.getMinX() - margin, x1 = box.getMaxX() + margin;
    const float y0 = box.getMinY() - margin, y1 = box.getMaxY() + margin;
    const float r = 0.5f * std::min(x1 - x0, y1 - y0);
    const Transform& id = Transform::IDENTITY;
    canvas.drawLine(id, {x0 + r, y0}, {x1 - r, y0}, width, colour);
    canvas.drawLine(id, {x0 + r, y1}, {x1 - r, y1}, width, colour);
    canvas.drawLine(id, {x0, y0 + r}, {x0, y1 - r}, width, colour);
    canvas.drawLine(id, {x1, y0 + r}, {x1, y1 - r}, width, colour);
    const Vec2 centres[] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    constexpr int kSegments = 8;
    for (int corner = 0; corner < 4; ++corner) {
        const float from = float(corner) * float(M_PI) / 2;
        for (int i = 0; i < kSegments; ++i) {
            const float a = from + float(i) * float(M_PI) / 2 / kSegments;
            const float b = a + float(M_PI) / 2 / kSegments;
            canvas.drawLine(id, centres[corner] + Vec2(r * std::cos(a), r * std::sin(a)),
                            centres[corner] + Vec2(r * std::cos(b), r * std::sin(b)), width, colour);
        }
    }
}

void redraw() {
    if (Director* director = directorIfExists()) director->setNeedsRedraw();
}

}  // namespace

FocusRing::FocusRing(EventDispatcher& dispatcher) : m_dispatcher(dispatcher) {
    m_keys = EventListenerKeyboard::create();
    // Tab moves on the press (and its repeats); Enter and Space press the
    // widget on the release, as a click ends on the release. Either way the
    // key goes no further while a widget holds the ring.
    // With nothing to focus on the screen, Tab goes on to the scene.
    m_keys->onKeyPressed = [this](KeyCode key, Event* event) {
        if (key == KeyCode::TAB || key == KeyCode::BACK_TAB) {
            if (focusables().empty()) return;
            move(key == KeyCode::TAB);
            event->stopPropagation();
        } else if ((key == KeyCode::ENTER || key == KeyCode::SPACE) && focused()) {
            event->stopPropagation();
        }
    };
    m_keys->onKeyReleased = [this](KeyCode key, Event* event) {
        if (key == KeyCode::TAB || key == KeyCode::BACK_TAB) {
            if (!focusables().empty()) event->stopPropagation();
        } else if ((key == KeyCode::ENTER || key == KeyCode::SPACE) && focused()) {
            event->stopPropagation();
            activate();
        }
    };
    m_dispatcher.addEventListenerWithFixedPriority(m_keys, -1000);
    // A touch means the mouse (or a finger) is in use: the ring steps aside.
    // The listener never claims, so the touch goes on as before.
    m_touches = EventListenerTouchOneByOne::create();
    m_touches->onTouchBegan = [this](Touch*, Event*) {
        if (!m_tapping && !m_focused.expired()) {
            m_focused.reset();
            if (Director* director = directorIfExists()) director->setNeedsRedraw();
        }
        return false;
    };
    m_dispatcher.addEventListenerWithFixedPriority(m_touches, -1000);
}

FocusRing::~FocusRing() {
    m_dispatcher.removeEventListener(m_keys);
    m_dispatcher.removeEventListener(m_touches);
}

void FocusRing::preferFocus(Node* node) {
    m_preferred = node ? node->weak_from_this() : WeakPtr<Node>();
    // Applied when its layer is found in front (at the next key or frame).
    m_rootKnown = false;
}

namespace {

Rect visibleRect() {
    Director* director = directorIfExists();
    return director ? Rect(director->getVisibleOrigin(), director->getVisibleSize()) : Rect();
}

// The upright design area: every layer covers it, also when the visible area
// is the whole frame (a layer's box is the design size).
Rect fittedRect() {
    Director* director = directorIfExists();
    return director && director->getOpenGLView() ? director->getOpenGLView()->getFittedArea() : visibleRect();
}

// A layer that swallows touches over the whole upright area is a screen in
// front (a pop-up, the help, the overlay); a small one (a letter tile) is a
// stop like a button.
bool coversTheScreen(const Node* node) {
    if (!dynamic_cast<const Layer*>(node)) return false;
    const Rect box = node->getWorldBoundingBox(), screen = fittedRect();
    return box.getMinX() <= screen.getMinX() + 1 && box.getMinY() <= screen.getMinY() + 1 &&
           box.getMaxX() >= screen.getMaxX() - 1 && box.getMaxY() >= screen.getMaxY() - 1;
}

bool onScreen(const Node* node) {
    const Rect box = node->getWorldBoundingBox(), screen = visibleRect();
    return box.getMaxX() > screen.getMinX() && box.getMinX() < screen.getMaxX() && box.getMaxY() > screen.getMinY() &&
           box.getMinY() < screen.getMaxY();
}

}  // namespace

Node* FocusRing::frontRoot() const {
    for (EventListenerTouchOneByOne* listener : m_dispatcher.activeTouchListeners()) {
        Node* node = listener->getSceneGraphNode();
        if (node && listener->isSwallowTouches() && coversTheScreen(node)) return node;
    }
    Director* director = directorIfExists();
    return director ? director->getRunningScene() : nullptr;
}

std::vector<FocusRing::Stop> FocusRing::stops() const {
    Node* root = frontRoot();
    std::vector<Stop> found;
    if (!root) return found;
    for (EventListenerTouchOneByOne* listener : m_dispatcher.activeTouchListeners()) {
        Node* target = listener->getSceneGraphNode();
        if (!target || coversTheScreen(target) || nodeCast<ListView>(target)) continue;
        // A row may listen through a part of it (its label): the row is the
        // stop, the part is where the tap goes. A node that listens with no
        // widget round it (a letter tile) is a stop of its own.
        Widget* widget = nullptr;
        for (Node* n = target; n && !widget; n = n->getParent()) widget = nodeCast<Widget>(n);
        if (widget && (nodeCast<ListView>(widget) || !widget->isEnabled())) continue;
        Node* stop = widget ? static_cast<Node*>(widget) : target;
        // A row of a list counts while the list is on screen: the ring
        // scrolls it into view.
        ListView* list = ListView::enclosing(stop);
        if (!shownUpTo(target) || !isInside(stop, root) || !onScreen(list ? static_cast<Node*>(list) : target))
            continue;
        if (std::any_of(found.begin(), found.end(), [&](const Stop& s) { return s.node == stop; })) continue;
        found.push_back({stop, target});
    }
    // A stop inside another one is part of that one.
    std::vector<Stop> outer;
    for (const Stop& stop : found) {
        bool nested = false;
        for (const Node* n = stop.node->getParent(); n && !nested; n = n->getParent())
            nested = std::any_of(found.begin(), found.end(), [&](const Stop& s) { return s.node == n; });
        if (!nested) outer.push_back(stop);
    }
    std::vector<Node*> nodes;
    for (const Stop& stop : outer) nodes.push_back(stop.node);
    std::vector<Stop> ordered;
    for (Node* node : inReadingOrder(std::move(nodes)))
        for (const Stop& stop : outer)
            if (stop.node == node) ordered.push_back(stop);
    return ordered;
}

std::vector<Node*> FocusRing::focusables() const {
    std::vector<Node*> nodes;
    for (const Stop& stop : stops()) nodes.push_back(stop.node);
    return nodes;
}

void FocusRing::refresh() {
    Node* root = frontRoot();
    Ptr<Node> known = m_root.lock();
    if (m_rootKnown && known.get() == root) return;
    m_root = root ? root->weak_from_this() : WeakPtr<Node>();
    m_rootKnown = true;
    m_focused.reset();
    Ptr<Node> preferred = m_preferred.lock();
    if (preferred && root && isInside(preferred.get(), root)) {
        const std::vector<Node*> stops = focusables();
        if (std::find(stops.begin(), stops.end(), preferred.get()) != stops.end()) {
            m_focused = preferred;
            m_preferred.reset();
        }
    }
}

Node* FocusRing::focused() {
    refresh();
    Ptr<Node> node = m_focused.lock();
    if (!node) return nullptr;
    const std::vector<Node*> stops = focusables();
    auto it = std::find(stops.begin(), stops.end(), node.get());
    if (it == stops.end()) {
        m_focused.reset();
        return nullptr;
    }
    return *it;
}

void FocusRing::move(bool forwards) {
    const std::vector<Node*> stops = focusables();
    Node* current = focused();
    if (stops.empty()) return;
    long index = current ? long(std::find(stops.begin(), stops.end(), current) - stops.begin()) : -1;
    const long count = long(stops.size());
    if (index < 0) {
        index = forwards ? 0 : count - 1;
    } else {
        index = ((forwards ? index + 1 : index - 1) % count + count) % count;
    }
    Node* next = stops[size_t(index)];
    m_focused = next->weak_from_this();
    if (ListView* list = ListView::enclosing(next)) list->scrollToShow(next);
    redraw();
}

bool FocusRing::activate() {
    Node* widget = focused();
    if (!widget) return false;
    Ptr<Node> keep = widget->shared_from_this();
    // A tap in the middle of what is seen of it, exactly as the mouse would
    // give it: rows of a list answer through the list's selection, not a
    // click of their own, and some rows listen through their label.
    Node* target = widget;
    for (const Stop& stop : stops())
        if (stop.node == widget) target = stop.target;
    Rect box = target->getWorldBoundingBox();
    if (ListView* list = ListView::enclosing(widget)) {
        const Rect clip = list->getWorldBoundingBox();
        const float x0 = std::max(box.getMinX(), clip.getMinX()), x1 = std::min(box.getMaxX(), clip.getMaxX());
        const float y0 = std::max(box.getMinY(), clip.getMinY()), y1 = std::min(box.getMaxY(), clip.getMaxY());
        if (x1 > x0 && y1 > y0) box = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    const Vec2 middle(box.getMidX(), box.getMidY());
    m_tapping = true;
    m_dispatcher.dispatchTouch(EventTouch::Phase::BEGAN, middle);
    m_dispatcher.dispatchTouch(EventTouch::Phase::ENDED, middle);
    m_tapping = false;
    redraw();
    return true;
}

void FocusRing::hoverAt(Vec2 designPoint) {
    Node* under = nullptr;
    float smallest = 0;
    for (const Stop& stop : stops()) {
        auto* widget = nodeCast<Widget>(stop.target);
        const bool inside =
            widget ? widget->hitTest(designPoint) : stop.target->getWorldBoundingBox().containsPoint(designPoint);
        if (!inside) continue;
        const Rect box = stop.node->getWorldBoundingBox();
        const float area = box.size.width * box.size.height;
        if (!under || area < smallest) {
            under = stop.node;
            smallest = area;
        }
    }
    if (under == hovered()) return;
    m_hovered = under ? under->weak_from_this() : WeakPtr<Node>();
    redraw();
}

void FocusRing::clearHover() {
    if (m_hovered.expired()) return;
    m_hovered.reset();
    redraw();
}

Node* FocusRing::hovered() {
    Ptr<Node> node = m_hovered.lock();
    if (!node) return nullptr;
    const std::vector<Node*> stops = focusables();
    auto it = std::find(stops.begin(), stops.end(), node.get());
    return it == stops.end() ? nullptr : *it;
}

void FocusRing::draw(Canvas& canvas) {
    // Widths in device pixels, whatever the scale.
    const float pixel = 1.f / std::max(0.01f, canvas.pixelsPerPoint());
    // A row its list has scrolled out of view (the wheel) shows no ring.
    auto seen = [](Node* node) {
        if (!node) return false;
        ListView* list = ListView::enclosing(node);
        if (!list) return true;
        const Rect box = node->getWorldBoundingBox(), view = list->getWorldBoundingBox();
        return box.getMaxY() > view.getMinY() && box.getMinY() < view.getMaxY();
    };
    Node* ring = focused();
    Node* hover = hovered();
    if (!seen(ring)) ring = nullptr;
    if (!seen(hover)) hover = nullptr;
    if (hover && hover != ring) strokeAround(canvas, hover->getWorldBoundingBox(), 3 * pixel, 2 * pixel, kHoverColour);
    if (ring) strokeAround(canvas, ring->getWorldBoundingBox(), 4 * pixel, 3 * pixel, kRingColour);
}

}  // namespace pf
