// A vertical list of widgets that scrolls by dragging and clips its items to
// its own rectangle. Items are laid out from the top, separated by the item
// margin, aligned by the gravity.
#pragma once

#include <functional>
#include <vector>

#include "platform/Widget.h"

namespace pf {

class ListView : public Widget {
    PF_NODE_TYPE(ListView)
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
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

    // Scrolling: the offset is how far the items have moved up, from 0 (top)
    // to the total height minus the view height.
    float getScrollOffset() const { return m_offset; }
    void setScrollOffset(float offset);  // clamped
    float getInnerHeight() const;
    void jumpToTop() { setScrollOffset(0); }
    void jumpToBottom();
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
    Ptr<Node> m_inner;  // holds the items; moves when scrolling
    std::vector<Ptr<Widget>> m_items;
    float m_margin = 0.f;
    Gravity m_gravity = Gravity::LEFT;
    float m_offset = 0.f;
    long m_selected = -1;
    bool m_dragging = false;
    Callback m_onSelect;
};

}  // namespace pf
