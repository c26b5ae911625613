// The event dispatcher. Every dispatch takes a snapshot of the listeners in
// their total order (negative fixed, scene graph front-most first, positive
// fixed; ties by registration) and calls them one by one, checking before each
// call that the listener is still registered and active, so listeners may add
// and remove listeners (and nodes) while an event is delivered.
#include "platform/Events.h"

#include <algorithm>
#include <unordered_map>

#include "DirectorAccess.h"
#include "platform/Director.h"
#include "platform/Node.h"

namespace pf {

void Touch::setTouchInfo(int id, Vec2 location) {
    m_id = id;
    m_previous = m_location;
    m_location = location;
}

Ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return std::make_shared<EventListenerTouchOneByOne>();
}

Ptr<EventListenerKeyboard> EventListenerKeyboard::create() { return std::make_shared<EventListenerKeyboard>(); }

Ptr<EventListenerCustom> EventListenerCustom::create(const std::string& eventName,
                                                     std::function<void(EventCustom*)> callback) {
    return std::make_shared<EventListenerCustom>(eventName, std::move(callback));
}

struct EventDispatcher::Impl {
    std::vector<Ptr<EventListener>> listeners;
    uint64_t nextOrder = 1;
    Touch touch;
    // Listeners that claimed the touch in progress, in the order they claimed it.
    std::vector<Ptr<EventListenerTouchOneByOne>> claimed;
    bool touchDown = false;
};

EventDispatcher::EventDispatcher() : m_impl(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    for (const auto& listener : m_impl->listeners) listener->m_registered = false;
}

// --- Registration ------------------------------------------------------------------

namespace {

void assertFreshListener(const EventListener* listener) {
    PF_ASSERT(listener, "EventDispatcher: the listener is null");
    PF_ASSERT(!listener->isRegistered(),
              "EventDispatcher: the listener is registered already; create another one for a second node");
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ptr<EventListener>& listener, Node* node) {
    assertMainThread("EventDispatcher::addEventListenerWithSceneGraphPriority");
    assertFreshListener(listener.get());
    PF_ASSERT(node, "EventDispatcher::addEventListenerWithSceneGraphPriority: the node is null");
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_order = m_impl->nextOrder++;
    listener->m_registered = true;
    m_impl->listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const Ptr<EventListener>& listener, int fixedPriority) {
    assertMainThread("EventDispatcher::addEventListenerWithFixedPriority");
    assertFreshListener(listener.get());
    PF_ASSERT(fixedPriority != 0,
              "EventDispatcher::addEventListenerWithFixedPriority: priority 0 belongs to the scene graph; "
              "use a negative or positive one");
    listener->m_node = nullptr;
    listener->m_fixedPriority = fixedPriority;
    listener->m_order = m_impl->nextOrder++;
    listener->m_registered = true;
    m_impl->listeners.push_back(listener);
}

Ptr<EventListenerCustom> EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                                 std::function<void(EventCustom*)> callback,
                                                                 int fixedPriority) {
    auto listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, fixedPriority);
    return listener;
}

void EventDispatcher::removeEventListener(const Ptr<EventListener>& listener) { removeEventListener(listener.get()); }

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto& all = m_impl->listeners;
    auto it = std::find_if(all.begin(), all.end(), [listener](const auto& l) { return l.get() == listener; });
    if (it == all.end()) return;
    listener->m_registered = false;
    listener->m_node = nullptr;
    all.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    auto& all = m_impl->listeners;
    for (auto it = all.begin(); it != all.end();) {
        if ((*it)->m_node == node) {
            (*it)->m_registered = false;
            (*it)->m_node = nullptr;
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    if (recursive && node) {
        for (const Ptr<Node>& child : node->m_children) removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto& all = m_impl->listeners;
    for (auto it = all.begin(); it != all.end();) {
        auto* custom =
            (*it)->getType() == EventListener::Type::CUSTOM ? static_cast<EventListenerCustom*>(it->get()) : nullptr;
        if (custom && custom->getEventName() == eventName) {
            custom->m_registered = false;
            custom->m_node = nullptr;
            it = all.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (const auto& listener : m_impl->listeners) {
        listener->m_registered = false;
        listener->m_node = nullptr;
    }
    m_impl->listeners.clear();
    m_impl->claimed.clear();
}

bool EventDispatcher::hasEventListener(const std::string& customEventName) const {
    return std::any_of(m_impl->listeners.begin(), m_impl->listeners.end(), [&](const auto& l) {
        return l->getType() == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom&>(*l).getEventName() == customEventName;
    });
}

size_t EventDispatcher::getListenerCount() const { return m_impl->listeners.size(); }

// --- Ordering ----------------------------------------------------------------------

namespace {

// Drawing order of every node in the scenes on screen: a larger number is
// drawn later, i.e. is further in front.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
    std::vector<Node*> sorted = node->sortedChildren();
    size_t i = 0;
    for (; i < sorted.size() && sorted[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(sorted[i], order);
    order.emplace(node, order.size());
    for (; i < sorted.size(); ++i) numberInDrawingOrder(sorted[i], order);
}

std::unordered_map<const Node*, size_t> drawingOrder() {
    std::unordered_map<const Node*, size_t> order;
    if (Director* director = directorIfExists()) {
        for (Scene* scene : director->getScenesInDrawingOrder()) numberInDrawingOrder(scene, order);
    }
    return order;
}

bool isActive(const EventListener& listener, bool forTouch) {
    if (!listener.isRegistered() || !listener.isEnabled()) return false;
    Node* node = listener.getSceneGraphNode();
    if (!node) return true;
    if (!node->isRunning() || node->isPaused()) return false;
    return !forTouch || node->isVisibleInTree();
}

// Group: 0 negative fixed, 1 scene graph, 2 positive fixed.
int groupOf(const EventListener& l) {
    if (l.getSceneGraphNode()) return 1;
    return l.getFixedPriority() < 0 ? 0 : 2;
}

}  // namespace

// --- Dispatch ----------------------------------------------------------------------

namespace {

using Snapshot = std::vector<Ptr<EventListener>>;

}  // namespace

static Snapshot orderedSnapshot(const std::vector<Ptr<EventListener>>& all, EventListener::Type type,
                                const std::string* customName) {
    Snapshot snapshot;
    for (const auto& l : all) {
        if (l->getType() != type) continue;
        if (customName && static_cast<const EventListenerCustom&>(*l).getEventName() != *customName) continue;
        snapshot.push_back(l);
    }
    bool needGraph =
        std::any_of(snapshot.begin(), snapshot.end(), [](const auto& l) { return l->getSceneGraphNode(); });
    std::unordered_map<const Node*, size_t> graph;
    if (needGraph) graph = drawingOrder();
    auto graphIndex = [&graph](const EventListener& l) {
        auto it = graph.find(l.getSceneGraphNode());
        return it == graph.end() ? size_t{0} : it->second;
    };
    std::stable_sort(snapshot.begin(), snapshot.end(), [&](const auto& a, const auto& b) {
        int ga = groupOf(*a), gb = groupOf(*b);
        if (ga != gb) return ga < gb;
        if (ga == 1) return graphIndex(*a) > graphIndex(*b);  // front-most first
        return a->getFixedPriority() < b->getFixedPriority();
    });
    return snapshot;
}

// Keys and typed text go to the keyboard listeners in dispatch order until
// one stops the event.
template <class Call>
void EventDispatcher::toKeyboardListeners(Event* event, Call&& call) {
    for (const auto& l : orderedSnapshot(m_impl->listeners, EventListener::Type::KEYBOARD, nullptr)) {
        if (!isActive(*l, false)) continue;
        auto& listener = static_cast<EventListenerKeyboard&>(*l);
        Ptr<Node> keep = listener.getSceneGraphNode() ? listener.getSceneGraphNode()->weak_from_this().lock() : nullptr;
        event->m_currentTarget = keep.get();
        call(listener, event);
        if (event->isStopped()) break;
    }
    event->m_currentTarget = nullptr;
}

void EventDispatcher::dispatchEvent(Event* event) {
    assertMainThread("EventDispatcher::dispatchEvent");
    PF_ASSERT(event, "EventDispatcher::dispatchEvent: the event is null");
    switch (event->getType()) {
    case Event::Type::TOUCH: {
        auto* touchEvent = static_cast<EventTouch*>(event);
        dispatchTouch(touchEvent->getPhase(), m_impl->touch.getLocation(), m_impl->touch.getId());
        return;
    }
    case Event::Type::KEYBOARD: {
        auto* key = static_cast<EventKeyboard*>(event);
        toKeyboardListeners(event, [key](EventListenerKeyboard& listener, Event* e) {
            auto& handler = key->isPressed() ? listener.onKeyPressed : listener.onKeyReleased;
            if (handler) handler(key->getKeyCode(), e);
        });
        return;
    }
    case Event::Type::TEXT: {
        auto* text = static_cast<EventTextInput*>(event);
        toKeyboardListeners(event, [text](EventListenerKeyboard& listener, Event* e) {
            if (listener.onTextInput) listener.onTextInput(text->getText(), e);
        });
        return;
    }
    case Event::Type::WHEEL: {
        auto* wheel = static_cast<EventWheel*>(event);
        toKeyboardListeners(event, [wheel](EventListenerKeyboard& listener, Event* e) {
            if (listener.onWheel) listener.onWheel(wheel->getNotches(), e);
        });
        return;
    }
    case Event::Type::CUSTOM: {
        auto* custom = static_cast<EventCustom*>(event);
        for (const auto& l : orderedSnapshot(m_impl->listeners, EventListener::Type::CUSTOM, &custom->getEventName())) {
            if (!isActive(*l, false)) continue;
            auto& listener = static_cast<EventListenerCustom&>(*l);
            Ptr<Node> keep =
                listener.getSceneGraphNode() ? listener.getSceneGraphNode()->weak_from_this().lock() : nullptr;
            event->m_currentTarget = keep.get();
            if (listener.m_callback) listener.m_callback(custom);
            if (event->isStopped()) break;
        }
        event->m_currentTarget = nullptr;
        return;
    }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (m_keysBlocked) return;
    EventKeyboard event(key, pressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchText(const std::string& utf8) {
    if (m_keysBlocked || utf8.empty()) return;
    EventTextInput event(utf8);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchWheel(float notches) {
    if (m_keysBlocked || notches == 0) return;
    EventWheel event(notches);
    dispatchEvent(&event);
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::activeTouchListeners() const {
    std::vector<EventListenerTouchOneByOne*> result;
    if (m_touchBlocked) return result;
    for (const auto& l : orderedSnapshot(m_impl->listeners, EventListener::Type::TOUCH_ONE_BY_ONE, nullptr))
        if (isActive(*l, true)) result.push_back(static_cast<EventListenerTouchOneByOne*>(l.get()));
    return result;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::touchClaimants() const {
    std::vector<EventListenerTouchOneByOne*> result;
    if (!m_impl->touchDown) return result;
    for (const auto& listener : m_impl->claimed) result.push_back(listener.get());
    return result;
}

KeyCode keyCodeFromName(const std::string& name) {
    static const std::pair<const char*, KeyCode> names[] = {
        {"back", KeyCode::BACK},          {"escape", KeyCode::BACK},    {"left", KeyCode::LEFT},
        {"right", KeyCode::RIGHT},        {"up", KeyCode::UP},          {"down", KeyCode::DOWN},
        {"enter", KeyCode::ENTER},        {"space", KeyCode::SPACE},    {"backspace", KeyCode::BACKSPACE},
        {"delete", KeyCode::DELETE_KEY},  {"pageup", KeyCode::PAGE_UP}, {"pagedown", KeyCode::PAGE_DOWN},
        {"home", KeyCode::HOME},          {"end", KeyCode::END},        {"tab", KeyCode::TAB},
        {"shift+tab", KeyCode::BACK_TAB},
    };
    for (const auto& [word, key] : names)
        if (name == word) return key;
    return KeyCode::NONE;
}

// --- Touches -----------------------------------------------------------------------

namespace {

using TouchHandler = std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*;

}  // namespace

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Vec2 location, int id) {
    assertMainThread("EventDispatcher::dispatchTouch");
    Impl& impl = *m_impl;
    if (phase == EventTouch::Phase::BEGAN) {
        // A began without an end (a lost release) cancels the old touch first.
        if (impl.touchDown) dispatchTouch(EventTouch::Phase::CANCELLED, impl.touch.getLocation(), impl.touch.getId());
        if (m_touchBlocked) return;
        impl.touch.setTouchInfo(id, location);
        impl.touch.setStart(location);
        impl.touchDown = true;
        impl.claimed.clear();
        EventTouch event(phase);
        for (const auto& l : orderedSnapshot(impl.listeners, EventListener::Type::TOUCH_ONE_BY_ONE, nullptr)) {
            if (!isActive(*l, true)) continue;
            auto listener = std::static_pointer_cast<EventListenerTouchOneByOne>(l);
            Ptr<Node> keep =
                listener->getSceneGraphNode() ? listener->getSceneGraphNode()->weak_from_this().lock() : nullptr;
            event.m_currentTarget = keep.get();
            bool claimed = listener->onTouchBegan && listener->onTouchBegan(&impl.touch, &event);
            if (claimed && listener->isRegistered()) impl.claimed.push_back(listener);
            if ((claimed && listener->isSwallowTouches()) || event.isStopped()) break;
        }
        return;
    }
    if (!impl.touchDown) return;
    // While a transition runs nothing may react to the touch any more: the
    // claimers see it cancelled.
    if (m_touchBlocked && phase != EventTouch::Phase::CANCELLED) phase = EventTouch::Phase::CANCELLED;
    impl.touch.setTouchInfo(id, location);
    TouchHandler handler = &EventListenerTouchOneByOne::onTouchMoved;
    if (phase == EventTouch::Phase::ENDED) handler = &EventListenerTouchOneByOne::onTouchEnded;
    if (phase == EventTouch::Phase::CANCELLED) handler = &EventListenerTouchOneByOne::onTouchCancelled;
    std::vector<Ptr<EventListenerTouchOneByOne>> claimers = impl.claimed;
    if (phase != EventTouch::Phase::MOVED) {
        impl.claimed.clear();
        impl.touchDown = false;
    }
    EventTouch event(phase);
    for (const auto& listener : claimers) {
        if (!listener->isRegistered()) continue;
        Ptr<Node> keep =
            listener->getSceneGraphNode() ? listener->getSceneGraphNode()->weak_from_this().lock() : nullptr;
        event.m_currentTarget = keep.get();
        auto& callback = (*listener).*handler;
        if (callback) callback(&impl.touch, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace pf
