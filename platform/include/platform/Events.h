// Events and their dispatch: one-by-one touches, keys and named custom events.
//
// Order of dispatch, for every kind: listeners with a negative fixed priority
// (lower first), then scene-graph listeners (the front-most node first, in
// reverse drawing order), then positive fixed priorities (lower first). Equal
// priorities keep registration order. A touch claimed by a swallowing listener
// and an event whose propagation was stopped go no further.
//
// A scene-graph listener is active only while its node is running (in the
// running scene), not paused, and, for touches, visible with its ancestors.
// Fixed-priority listeners are always active unless disabled.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace pf {

class Node;

class Event {
public:
    enum class Type {
        TOUCH,
        KEYBOARD,
        TEXT,
        WHEEL,
        CUSTOM
    };
    explicit Event(Type type) : m_type(type) {}
    virtual ~Event() = default;
    Type getType() const { return m_type; }
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    // The node of the scene-graph listener being called (null for fixed).
    Node* getCurrentTarget() const { return m_currentTarget; }

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;
    friend class EventDispatcher;
};

// A touch in design points (scene coordinates, origin bottom left).
class Touch {
public:
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    void setTouchInfo(int id, Vec2 location);  // moves previous along
    void setStart(Vec2 location) { m_start = m_previous = m_location = location; }

private:
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

class EventTouch : public Event {
public:
    enum class Phase {
        BEGAN,
        MOVED,
        ENDED,
        CANCELLED
    };
    explicit EventTouch(Phase phase) : Event(Type::TOUCH), m_phase(phase) {}
    Phase getPhase() const { return m_phase; }

private:
    Phase m_phase;
};

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // the device back key (Escape on a desktop)
    BACKSPACE = 7,
    DELETE_KEY = 8,  // Delete (DELETE itself is a macro on some systems)
    LEFT = 26,
    RIGHT = 27,
    UP = 28,
    DOWN = 29,
    ENTER = 35,
    HOME = 36,
    END = 37,
    PAGE_UP = 38,
    PAGE_DOWN = 39,
    TAB = 40,
    BACK_TAB = 41,  // Shift+Tab: the keyboard focus moves backwards
    SPACE = 59,
    OTHER = 1000,
};

// The key of a name as scripts write it ("back", "escape", "left", "right",
// "up", "down", "enter", "space", "backspace", "delete", "pageup", "pagedown",
// "home", "end", "tab", "shift+tab"); NONE for any other. "escape" is BACK, as on a
// desktop.
KeyCode keyCodeFromName(const std::string& name);

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), m_key(key), m_pressed(pressed) {}
    KeyCode getKeyCode() const { return m_key; }
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_key;
    bool m_pressed;
};

// Typed text (UTF-8), separate from the keys: a Russian layout types Cyrillic
// letters, which no key code names.
class EventTextInput : public Event {
public:
    explicit EventTextInput(std::string text) : Event(Type::TEXT), m_text(std::move(text)) {}
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};

// A turn of the mouse wheel that no list view under the pointer took:
// positive notches show what comes next (the wheel turned towards the user).
class EventWheel : public Event {
public:
    explicit EventWheel(float notches) : Event(Type::WHEEL), m_notches(notches) {}
    float getNotches() const { return m_notches; }

private:
    float m_notches;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::CUSTOM), m_name(std::move(name)) {}
    const std::string& getEventName() const { return m_name; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

private:
    std::string m_name;
    void* m_userData = nullptr;
};

class EventListener {
public:
    enum class Type {
        TOUCH_ONE_BY_ONE,
        KEYBOARD,
        CUSTOM
    };
    virtual ~EventListener() = default;
    Type getType() const { return m_type; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // Registered and not removed.
    bool isRegistered() const { return m_registered; }
    Node* getSceneGraphNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    Type m_type;
    bool m_enabled = true;
    bool m_registered = false;
    Node* m_node = nullptr;  // scene-graph listener: its node
    int m_fixedPriority = 0;
    uint64_t m_order = 0;  // registration order
    friend class EventDispatcher;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static Ptr<EventListenerTouchOneByOne> create();
    // Began: return true to claim the touch; only a claiming listener gets
    // moved, ended and cancelled for it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A claimed touch is not offered to listeners after this one.
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    bool m_swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static Ptr<EventListenerKeyboard> create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    // Typed text, in the same order as the keys (stopPropagation ends it too).
    std::function<void(const std::string&, Event*)> onTextInput;
    // The wheel where no list view took it, in the same order as the keys.
    std::function<void(float notches, Event*)> onWheel;
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
public:
    static Ptr<EventListenerCustom> create(const std::string& eventName, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return m_name; }
    EventListenerCustom(std::string name, std::function<void(EventCustom*)> callback)
        : EventListener(Type::CUSTOM), m_name(std::move(name)), m_callback(std::move(callback)) {}

private:
    std::string m_name;
    std::function<void(EventCustom*)> m_callback;
    friend class EventDispatcher;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener belongs to the node: it is active while the node runs and
    // is removed when the node is cleaned up or freed.
    void addEventListenerWithSceneGraphPriority(const Ptr<EventListener>& listener, Node* node);
    // fixedPriority must not be 0 (0 is the scene graph's place).
    void addEventListenerWithFixedPriority(const Ptr<EventListener>& listener, int fixedPriority);
    // Shortcut: a fixed-priority custom listener; returns it for removal.
    Ptr<EventListenerCustom> addCustomEventListener(const std::string& eventName,
                                                    std::function<void(EventCustom*)> callback, int fixedPriority = 1);
    void removeEventListener(const Ptr<EventListener>& listener);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();
    // Whether any listener (enabled or not) is registered for the name.
    bool hasEventListener(const std::string& customEventName) const;
    size_t getListenerCount() const;

    // Delivers at once, on the calling (main) thread. Listeners may add or
    // remove listeners meanwhile; removals take effect at once, additions
    // from the next dispatch.
    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Input from the backend or the harness (design points). Touches are
    // single: id 0.
    void dispatchTouch(EventTouch::Phase phase, Vec2 location, int id = 0);
    void dispatchKey(KeyCode key, bool pressed);
    // Typed text to the keyboard listeners' onTextInput (blocked with the keys).
    void dispatchText(const std::string& utf8);
    // A wheel turn to the keyboard listeners' onWheel (blocked with the keys).
    void dispatchWheel(float notches);

    // The touch listeners that would be offered a touch now, in dispatch
    // order (the mouse wheel asks whether something covers a list).
    std::vector<EventListenerTouchOneByOne*> activeTouchListeners() const;
    // The listeners that claimed the touch now down, in the order they did
    // (the harness checks who took its tap).
    std::vector<EventListenerTouchOneByOne*> touchClaimants() const;

    // Blocks touches (the Director does while a transition runs).
    void setTouchBlocked(bool blocked) { m_touchBlocked = blocked; }
    // Drops key input from dispatchKey (the Director does while a transition
    // runs, so a back key cannot navigate twice). dispatchEvent still delivers.
    void setKeysBlocked(bool blocked) { m_keysBlocked = blocked; }
    bool isKeysBlocked() const { return m_keysBlocked; }

private:
    template <class Call>
    void toKeyboardListeners(Event* event, Call&& call);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_touchBlocked = false;
    bool m_keysBlocked = false;
};

}  // namespace pf
