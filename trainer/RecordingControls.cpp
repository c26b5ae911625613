/*
 * Draws two touch widgets from plain shapes and keeps their look in step with their state. Each
 * one stores small flags, and a setter or press callback changes a flag and then calls redraw(),
 * which wipes the DrawNode and paints the whole control again from the flags, the enabled state
 * and the size. Nothing is patched in place, so a new visual state needs a flag and a branch in
 * redraw(). The free functions at the top build the pill's plate and ring in the node's own
 * coordinates, with the origin at the lower left corner.
 */
#include "trainer/RecordingControls.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"

namespace {

const pf::Color4F kPlate(1.f, 1.f, 1.f, 0.92f);
const pf::Color4F kPressedPlate(0.93f, 0.86f, 0.86f, 1.f);
const pf::Color4F kInk(COLOR_DARK_RED);
const pf::Color4F kGreyInk(0.62f, 0.62f, 0.62f, 1.f);
const pf::Color4F kRecordRed(0.86f, 0.1f, 0.16f, 1.f);

// A plate with round ends: a rectangle between two disks.
void drawPlate(pf::DrawNode& node, const pf::Size& size, const pf::Color4F& fill) {
    // The width must be at least the height. A 100 by 40 plate has r = 20, so the rectangle runs
    // from x = 20 to 80 and the disks sit at its two ends.
    const float r = size.height / 2;
    node.drawSolidRect(pf::Vec2(r, 0), pf::Vec2(size.width - r, size.height), fill);
    node.drawSolidCircle(pf::Vec2(r, r), r, fill);
    node.drawSolidCircle(pf::Vec2(size.width - r, r), r, fill);
}

void drawPlateOutline(pf::DrawNode& node, const pf::Size& size, const pf::Color4F& ink) {
    const float r = size.height / 2;
    node.drawLine(pf::Vec2(r, 0), pf::Vec2(size.width - r, 0), ink);
    node.drawLine(pf::Vec2(r, size.height), pf::Vec2(size.width - r, size.height), ink);
    // Sixteen chords to a half turn, 11.25 degrees each. On the left the first goes from 90 to
    // 101.25 degrees and the last ends at 270.
    constexpr int kSegments = 16;
    for (int side = 0; side < 2; ++side) {
        const pf::Vec2 centre(side == 0 ? r : size.width - r, r);
        for (int i = 0; i < kSegments; ++i) {
            // The left end's half turn from the top to the bottom, the right one's back up.
            const float a0 = 1.5707963f + 3.14159265f * static_cast<float>(i) / kSegments + (side ? 3.14159265f : 0);
            // The same formula with i + 1, so a chord ends where the next one begins and the ring
            // has no gaps.
            const float a1 =
                1.5707963f + 3.14159265f * static_cast<float>(i + 1) / kSegments + (side ? 3.14159265f : 0);
            node.drawLine(pf::Vec2(centre.x + r * std::cos(a0), centre.y + r * std::sin(a0)),
                          pf::Vec2(centre.x + r * std::cos(a1), centre.y + r * std::sin(a1)), ink);
        }
    }
}

}  // namespace

// --- RecordButton ---------------------------------------------------------------

pf::Ptr<RecordButton> RecordButton::create(float radius) { return pf::createNode<RecordButton>(radius); }

bool RecordButton::init(float radius) {
    if (!pf::Widget::init()) return false;
    m_radius = radius;
    setContentSize(pf::Size(2 * radius, 2 * radius));
    setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    // The line scales with the button but keeps a floor: radius 40 gives 2.8, radius 20 gives 2
    // instead of 1.4.
    m_drawing = pf::DrawNode::create(std::max(2.f, radius * 0.07f));
    addChild(m_drawing);
    redraw();
    return true;
}

void RecordButton::setRecording(bool recording) {
    m_recording = recording;
    redraw();
}

void RecordButton::setEnabled(bool enabled) {
    // The base class goes first, because redraw() reads isEnabled().
    pf::Widget::setEnabled(enabled);
    redraw();
}

void RecordButton::onPressStateChanged(bool pressed) {
    m_pressed = pressed;
    redraw();
}

void RecordButton::redraw() {
    // A state change that comes before init() has made the drawing only sets its flag.
    if (!m_drawing) return;
    m_drawing->clear();
    const pf::Vec2 centre(m_radius, m_radius);
    const pf::Color4F ink = isEnabled() ? kInk : kGreyInk;
    m_drawing->drawSolidCircle(centre, m_radius * 0.96f, m_pressed ? kPressedPlate : kPlate);
    m_drawing->drawCircle(centre, m_radius * 0.96f, ink);
    const pf::Color4F mark = isEnabled() ? kRecordRed : kGreyInk;
    if (m_recording) {
        // The square's corners reach about 0.45 of the radius, close to the dot's 0.42, so the
        // mark keeps roughly its size when it changes shape.
        const float half = m_radius * 0.32f;
        m_drawing->drawSolidRect(pf::Vec2(centre.x - half, centre.y - half), pf::Vec2(centre.x + half, centre.y + half),
                                 mark);
    } else {
        m_drawing->drawSolidCircle(centre, m_radius * 0.42f, mark);
    }
}

// --- PillButton -----------------------------------------------------------------

pf::Ptr<PillButton> PillButton::create(const std::string& text, const pf::Size& size, float fontSize) {
    return pf::createNode<PillButton>(text, size, fontSize);
}

bool PillButton::init(const std::string& text, const pf::Size& size, float fontSize) {
    if (!pf::Widget::init()) return false;
    setContentSize(size);
    setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    m_drawing = pf::DrawNode::create(std::max(1.5f, size.height * 0.04f));
    addChild(m_drawing);
    m_label = pf::Label::createWithTTF(text, FONT_REGULAR, fontSize);
    // Failing here lets the setters use m_label without a check of their own.
    if (!m_label) return false;
    m_label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(size.width / 2, size.height / 2);
    addChild(m_label);
    redraw();
    return true;
}

void PillButton::setText(const std::string& text) {
    m_label->setString(text);
    // The squeeze depends on the caption's width, so new text needs a redraw too.
    redraw();
}

void PillButton::setPillSize(const pf::Size& size) {
    // The size is set before redraw(), which takes it from getContentSize().
    setContentSize(size);
    m_label->setPosition(size.width / 2, size.height / 2);
    redraw();
}

void PillButton::setSelected(bool selected) {
    m_selected = selected;
    redraw();
}

void PillButton::setEnabled(bool enabled) {
    pf::Widget::setEnabled(enabled);
    redraw();
}

void PillButton::onPressStateChanged(bool pressed) {
    m_pressed = pressed;
    redraw();
}

void PillButton::redraw() {
    if (!m_drawing || !m_label) return;
    m_drawing->clear();
    const pf::Size size = getContentSize();
    const bool enabled = isEnabled();
    // Selection wins over pressing, so a selected pill does not change under the finger; a
    // disabled one loses the dark fill even if selected.
    const pf::Color4F fill = m_selected && enabled ? kInk : (m_pressed ? kPressedPlate : kPlate);
    drawPlate(*m_drawing, size, fill);
    drawPlateOutline(*m_drawing, size, enabled ? kInk : kGreyInk);
    m_label->setTextColor(m_selected && enabled
                              ? pf::Color4B(COLOR_IVORY)
                              : (enabled ? pf::Color4B(COLOR_GREY) : pf::Color4B(158, 158, 158, 255)));
    // A caption wider than its plate is squeezed, never cut.
    const float room = size.width - size.height * 0.6f;
    // A 200 by 40 pill leaves room for 176: a caption 220 wide is scaled by 0.8. One that fits
    // gets 1, which also undoes an earlier squeeze.
    const float width = m_label->getContentSize().width;
    m_label->setScaleX(width > room && width > 0 ? room / width : 1.f);
}
