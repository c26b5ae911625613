// Touchable widgets: the Widget base, Button and CheckBox.
#pragma once

#include <functional>
#include <string>

#include "platform/Events.h"
#include "platform/Node.h"

namespace pf {

class Sprite;
class ListView;

// A node that can take touches on its content rectangle. Touch handling is
// off until setTouchEnabled(true) (Button and CheckBox turn it on). A
// touch-enabled widget claims touches that begin inside it and swallows them
// unless setSwallowTouches(false). Inside a ListView, a drag that moves past a
// small distance is taken over by the list (the widget sees CANCELED), and a
// touch on a part of the widget that the list clips away is not claimed.
// The anchor point of a widget starts at the middle (a ListView's at the
// bottom left).
//
// Entering the running scene registers the touch listener again after a
// clean-up removed it; that is the widget's own bookkeeping, so a subclass's
// onEnter need not call the base.
class Widget : public Node {
    PF_NODE_TYPE(Widget)
    enum class TouchEventType {
        BEGAN,
        MOVED,
        ENDED,
        CANCELED
    };
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;
    using ClickCallback = std::function<void(Widget*)>;

    static Ptr<Widget> create() { return createNode<Widget>(); }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallow; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    void addTouchEventListener(TouchCallback callback) { m_onTouch = std::move(callback); }
    // A click: a touch that began and ended inside the widget.
    void addClickEventListener(ClickCallback callback) { m_onClick = std::move(callback); }
    // Whether a world point lies inside the content rectangle.
    bool hitTest(const Vec2& worldPoint) const;
    // The point where the current touch began / is now (world).
    Vec2 getTouchBeganPosition() const { return m_touchBegan; }
    Vec2 getTouchEndPosition() const { return m_touchEnd; }

    // Synthesises a click (the harness and key handling use it). A disabled
    // widget ignores it, as it ignores taps.
    void performClick();

protected:
    Widget() = default;
    bool init() override;
    // Hooks for subclasses (the look of the states).
    virtual void onPressStateChanged(bool pressed) { (void)pressed; }
    virtual void onEnabledChanged(bool enabled) { (void)enabled; }
    virtual void onClicked() {}
    // Touch phases; the default implementation does hit testing, highlight,
    // click detection and calls the listeners.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void cancelTouch();  // used by a parent list view that takes the drag over

    TouchCallback m_onTouch;
    ClickCallback m_onClick;

private:
    void enterBookkeeping() final;
    // The listener's entry points: bookkeeping (claim conditions, hand-over to
    // an enclosing list view) around the virtual phases.
    bool handleTouchBegan(Touch* touch, Event* event);
    void handleTouchMoved(Touch* touch, Event* event);
    void handleTouchEnded(Touch* touch, Event* event);
    void handleTouchCancelled(Touch* touch, Event* event);
    void ensureListener();
    bool canClaimTouchAt(Vec2 worldPoint) const;
    ListView* enclosingListView() const;

    Ptr<EventListenerTouchOneByOne> m_listener;
    bool m_touchEnabled = false;
    bool m_swallow = true;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_takenOver = false;  // the enclosing list took the current touch over
    bool m_isList = false;     // set by ListView: its own touches are not handed over
    Vec2 m_touchBegan, m_touchEnd;
    Touch m_lastTouch;  // handed to onTouchCancelled when the list takes over
    friend class ListView;
};

// A button with a normal, a pressed and a disabled image. A missing pressed
// image shows the normal one slightly scaled; a missing disabled image shows
// the normal one greyed. Without any image it is an invisible touch area of
// its content size. Swallows its own touches.
class Button : public Widget {
    PF_NODE_TYPE(Button)
    static Ptr<Button> create(const std::string& normal = "", const std::string& pressed = "",
                              const std::string& disabled = "");
    void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    const std::string& getNormalFile() const { return m_normal; }
    // The image shown now: "normal", "pressed" or "disabled".
    const char* getShownState() const;

    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    Button() = default;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void onPressStateChanged(bool pressed) override;
    void onEnabledChanged(bool enabled) override;

private:
    std::string m_normal, m_pressed, m_disabled;
    Ptr<Sprite> m_normalSprite, m_pressedSprite, m_disabledSprite;
};

// A check box of five images: background, background selected (pressed),
// the cross (check mark) drawn over the background when selected, and the
// background and cross when disabled.
class CheckBox : public Widget {
    PF_NODE_TYPE(CheckBox)
    enum class EventType {
        SELECTED,
        UNSELECTED
    };
    using Callback = std::function<void(CheckBox*, EventType)>;

    static Ptr<CheckBox> create(const std::string& background, const std::string& backgroundSelected,
                                const std::string& cross, const std::string& backgroundDisabled,
                                const std::string& crossDisabled);
    // Sets the state without an event.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Called when a tap changes the state.
    void addEventListener(Callback callback) { m_onChange = std::move(callback); }

    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    CheckBox() = default;
    bool init(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
              const std::string& backgroundDisabled, const std::string& crossDisabled);
    void onClicked() override;
    void onPressStateChanged(bool pressed) override;

private:
    bool m_selected = false;
    bool m_pressed = false;
    Callback m_onChange;
    Ptr<Sprite> m_background, m_backgroundSelected, m_cross, m_backgroundDisabled, m_crossDisabled;
};

}  // namespace pf
