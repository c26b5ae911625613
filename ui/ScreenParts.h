// Small builders for what every screen repeats: the visible area as a value,
// the dark-red rule lines, a full-screen veil, a swallow-all touch layer, a
// back-key listener, a button from an image set, a grey label, a typed weak
// self. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/CaptionLayout.h"
#include "app/Constants.h"
#include "app/ImagePaths.h"
#include "platform/DrawNode.h"
#include "platform/Events.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/Widget.h"

// A frame (or visible area) this many heights wide or wider is landscape: a
// 4:3 frame is, a 5:4 one is not.
inline constexpr float kLandscapeAspect = 1.3f;

// The visible part of the design area, fetched once.
struct VisibleArea {
    pf::Vec2 origin;
    pf::Size size;

    static VisibleArea current();
    // The point at fractions of the visible size; the origin is added here,
    // once (layout positions already hold it: do not pass them through at()).
    pf::Vec2 at(float fx, float fy) const { return {origin.x + fx * size.width, origin.y + fy * size.height}; }
    pf::Vec2 centre() const { return at(0.5f, 0.5f); }
    float left() const { return origin.x; }
    float right() const { return origin.x + size.width; }
    float bottom() const { return origin.y; }
    float top() const { return origin.y + size.height; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    pf::Rect rect() const { return {origin, size}; }
    // Only a screen laid out over a wide frame (ui/Arrangement.h) sees a
    // visible area wider than 1.3 heights; the upright area is never one.
    bool isLandscape() const { return size.width >= kLandscapeAspect * size.height && size.height > 0; }
    // The part of the given width (at most the whole) centred across it.
    VisibleArea centredColumn(float columnWidth) const {
        const float w = columnWidth < size.width ? columnWidth : size.width;
        return {pf::Vec2(origin.x + (size.width - w) / 2, origin.y), pf::Size(w, size.height)};
    }
};

// Dark-red horizontal rules, 2 points wide at a quarter opacity, one per y,
// from x0 to x1 (by default across the visible width).
pf::Ptr<pf::DrawNode> makeRules(std::initializer_list<float> ys, float x0, float x1);
pf::Ptr<pf::DrawNode> makeRules(std::initializer_list<float> ys);
// The same rules drawn again in place (a screen laid out again keeps its
// node, and with it the drawing order).
void redrawRules(pf::DrawNode& rules, std::initializer_list<float> ys, float x0, float x1);

// A sprite of one colour covering the visible area.
pf::Ptr<pf::Sprite> makeVeil(const pf::Color3B& colour, uint8_t opacity);

// Makes owner swallow every touch while it runs; onTap (optional) runs when a
// touch ends. Returns the listener (it goes with the node).
pf::Ptr<pf::EventListenerTouchOneByOne> swallowTouches(pf::Node* owner, std::function<void()> onTap = nullptr);

// The back key (Escape on a desktop) runs onBack while owner runs; the key
// goes no further.
pf::Ptr<pf::EventListenerKeyboard> onBackKey(pf::Node* owner, std::function<void()> onBack);

// A button of the image set, named, with its click callback; nothing when the
// images cannot be loaded (logged by the loader).
pf::Ptr<pf::Button> makeButton(const img::ImageSet& images, const std::string& name,
                               std::function<void()> onClick = nullptr);
// A button whose caption is text on a caption-less image (CaptionButton), at
// least Common::readableFontSize high: a small window grows the button round
// its centre rather than shrink the words. Name and handler as makeButton.
// A plain button of `box` size: the label in its middle and a thin frame in
// the mark colour round it (the trainer's print and page arrows, the progress
// screen's export).
pf::Ptr<pf::Button> makeFramedButton(const pf::Ptr<pf::Label>& label, const pf::Size& box);
// The frame drawn again round another box, the label in its middle (a text
// measured in another window has another width).
void reframeButton(pf::Button& button, const pf::Size& box);

pf::Ptr<pf::Button> makeCaptionButton(const img::ImageSet& images, const std::string& caption, const caption::Box& box);

// A label in the app's grey text colour unless told otherwise.
pf::Ptr<pf::Label> makeLabel(const std::string& text, const char* font, float fontSize,
                             const pf::Color3B& colour = COLOR_GREY);

// Takes the node out of the tree now (it disappears, its listeners stop) but
// frees it only after the running callback has returned: a pop-up closing
// itself inside its own click would otherwise be freed under the button's
// handler. The last reference goes with the next frame's main-thread queue.
void removeDeferred(pf::Node* node);

// A weak reference of the node's own type, for callbacks that must not keep
// the node alive.
template <class T>
std::weak_ptr<T> weakSelf(T* node) {
    return std::static_pointer_cast<T>(node->shared_from_this());
}
