// A vertical list of widgets that scrolls by dragging and clips its items to
// its own rectangle. Items are laid out from the top, separated by the item
// margin, aligned by the gravity.
//
// A touch becomes a drag once it has moved vertically by more than 1/50 of
// the visible height; from then on the list scrolls with the finger (clamped
// at both ends, then coasting briefly after a quick release) and the item
// under the touch gets CANCELED instead of a click. A list whose items all fit
// never drags, so its items see every touch as they would outside a list.
// Disabled items send no selection events; the list scrolls under them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Widget.h"

namespace pf {

class ListView : public Widget {
    PF_NODE_TYPE(ListView)
    enum class Gravity {
        LEFT,
        RIGHT,
        CENTER_HORIZONTAL
    };
    enum class EventType {
        ON_SELECTED_ITEM_START,
        ON_SELECTED_ITEM_END
    };
    using Callback = std::function<void(ListView*, EventType)>;

    static Ptr<ListView> create();

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }
    void setGravity(Gravity gravity);
    void pushBackCustomItem(const Ptr<Widget>& item);
    void insertCustomItem(const Ptr<Widget>& item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<Ptr<Widget>>& getItems() const { return m_items; }
    Widget* getItem(size_t index) const;
    // Index of the item, or -1.
    long getIndex(const Widget* item) const;
    // The item under the touch that started or ended the last selection; -1 when none.
    long getCurrentSelectedIndex() const { return m_selected; }
    // START when a touch begins on an item, END when it ends on the same item
    // without having scrolled the list.
    void addEventListener(Callback callback) { m_onSelect = std::move(callback); }
    // A secondary click (the right mouse button) on an enabled item: its index.
    using ItemCallback = std::function<void(ListView*, size_t index)>;
    void setOnSecondaryClick(ItemCallback callback) { m_onSecondaryClick = std::move(callback); }

    // Scrolling: the offset is how far the items have moved up, from 0 (top)
    // to the total height minus the view height.
    float getScrollOffset() const { return m_offset; }
    void setScrollOffset(float offset);  // clamped
    float getInnerHeight() const;
    void jumpToTop() { setScrollOffset(0); }
    void jumpToBottom();
    // Scrolls the front-most list view of the running scene under the design
    // point by delta (positive: towards the end), unless something swallowing
    // covers it there (the mouse wheel). False when no list was scrolled.
    static bool scrollAt(Vec2 designPoint, float delta);
    // Design points a list view scrolls per wheel notch.
    static constexpr float WHEEL_STEP = 60.f;
    // Offers a secondary click at the design point to the front-most list
    // view there, on the same terms as the wheel; false when no list took it
    // (none there, covered, no item under the point, or no callback).
    static bool secondaryClickAt(Vec2 designPoint);
    // The nearest list view holding the node, or nothing.
    static ListView* enclosing(const Node* node);
    // Scrolls so that the node (an item or inside one) is fully visible, or
    // as much of it as the view's height allows.
    void scrollToShow(const Node* node);
    // Relayout now (it also happens when items change).
    void doLayout();

    void visit(Canvas& canvas, const Transform& parentToWorld, uint8_t parentOpacity) override;

protected:
    ListView() = default;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onContentSizeChanged() override;

private:
    // A touch claimed by a widget inside the list is handed over here, so the
    // list can scroll and report the selection.
    void itemTouchBegan(Widget* source, Vec2 location);
    void itemTouchMoved(Widget* source, Vec2 location);
    void itemTouchEnded(Widget* source, Vec2 location);
    void itemTouchCancelled(Widget* source);
    // One gesture, whether the list's own listener or an item claimed it.
    void beginGesture(Vec2 location, Widget* source);
    void moveGesture(Vec2 location);
    void endGesture(Vec2 location);
    void resetGesture();
    bool hasLiveItemGesture() const;
    float dragThreshold() const;
    long itemIndexAt(Vec2 worldPoint) const;
    long itemIndexOf(const Node* descendant) const;
    void notifySelection(EventType type);
    void startDeceleration();
    void decelerate(float dt);
    bool layoutIsStale() const;
    Rect worldClipRect(const Transform& parentToWorld) const;

    Ptr<Node> m_inner;  // holds the items; moves when scrolling
    std::vector<Ptr<Widget>> m_items;
    std::vector<Size> m_laidOutSizes;  // item sizes at the last layout
    float m_margin = 0.f;
    Gravity m_gravity = Gravity::LEFT;
    float m_offset = 0.f;
    float m_innerHeight = 0.f;
    long m_selected = -1;
    bool m_dragging = false;
    // The gesture in progress.
    bool m_tracking = false;
    Vec2 m_gestureStart;
    float m_offsetAtStart = 0.f;
    WeakPtr<Widget> m_gestureItem;    // the item the touch began on
    WeakPtr<Widget> m_gestureSource;  // the widget that claimed it (cancelled on drag)
    // Release speed, for the short deceleration after a drag.
    float m_velocity = 0.f;
    float m_lastMoveY = 0.f;
    int64_t m_lastMoveMicros = 0;
    Callback m_onSelect;
    ItemCallback m_onSecondaryClick;
    friend class Widget;
};

}  // namespace pf
