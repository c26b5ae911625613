// Keyboard operation of the screen in front: Tab and Shift+Tab move a visible
// ring over its buttons, check boxes and rows; Enter or Space presses the one
// in the ring. A widget under the mouse gets a lighter outline (the hover
// look). The Director owns one and draws it over the scenes.
//
// "The screen in front" is what a tap could reach: when a layer swallows
// touches over the whole screen (a pop-up, the progress overlay), only what
// is inside it; otherwise the running scene. A stop is something on screen
// that listens to touches: a widget, itself or through a part of it (a row
// through its label), or a node with a listener of its own (a letter tile);
// a stop inside another stop is part of it.
#pragma once

#include <memory>
#include <vector>

#include "platform/Events.h"
#include "platform/Node.h"

namespace pf {

class Canvas;
class EventDispatcher;
class Widget;

class FocusRing {
public:
    explicit FocusRing(EventDispatcher& dispatcher);
    ~FocusRing();
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    // The node that gets the ring when the layer holding it comes to the
    // front (a yes/no pop-up names its safe answer).
    void preferFocus(Node* node);

    // The stops of the screen in front, in reading order (rows top to
    // bottom, each left to right).
    std::vector<Node*> focusables() const;
    Node* focused();
    // Moves the ring forwards (or backwards), wrapping round; the first move
    // on a screen goes to its first (last) stop.
    void move(bool forwards);
    // Presses the widget in the ring (a tap in its middle); false when there
    // is none.
    bool activate();

    // The mouse is at this design point: the widget under it shows the hover
    // look. hovered() is that widget, if any (the window shows a hand).
    void hoverAt(Vec2 designPoint);
    void clearHover();
    Node* hovered();

    void draw(Canvas& canvas);

    // The screen in front: the topmost layer that swallows touches over the
    // whole screen (a pop-up, the progress overlay), else the running scene.
    Node* frontRoot() const;

private:
    struct Stop {
        Node* node;    // what the ring goes round
        Node* target;  // what takes the tap: the stop or the part of it that listens
    };
    std::vector<Stop> stops() const;
    // Brings the state in line with the screen in front: a new front layer
    // drops the old ring (or puts it on its preferred node).
    void refresh();

    EventDispatcher& m_dispatcher;
    Ptr<EventListenerKeyboard> m_keys;
    Ptr<EventListenerTouchOneByOne> m_touches;
    WeakPtr<Node> m_focused, m_root, m_preferred, m_hovered;
    bool m_rootKnown = false;
    bool m_tapping = false;  // activate()'s own tap does not move the ring away
};

}  // namespace pf
