// The small controls of recording, drawn with the scene layer (no images):
// the round record button and pill-shaped text buttons.
#pragma once

#include <string>

#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Widget.h"

// Idle: a red dot in a ring; recording: a red square (stop); disabled: grey.
class RecordButton : public pf::Widget {
    PF_NODE_TYPE(RecordButton)
    static pf::Ptr<RecordButton> create(float radius);
    void setRecording(bool recording);
    bool isRecording() const { return m_recording; }
    void setEnabled(bool enabled) override;

protected:
    RecordButton() = default;
    bool init(float radius);
    void onPressStateChanged(bool pressed) override;

private:
    void redraw();
    float m_radius = 0;
    bool m_recording = false;
    bool m_pressed = false;
    pf::Ptr<pf::DrawNode> m_drawing;
};

// A text on a rounded plate with a thin ring; a selected pill is filled with
// the mark colour.
class PillButton : public pf::Widget {
    PF_NODE_TYPE(PillButton)
    static pf::Ptr<PillButton> create(const std::string& text, const pf::Size& size, float fontSize);
    void setText(const std::string& text);
    const std::string& getText() const { return m_label->getString(); }
    // The plate drawn again at another size, the text in its middle.
    void setPillSize(const pf::Size& size);
    pf::Label* getLabel() const { return m_label.get(); }
    void setSelected(bool selected);
    void setEnabled(bool enabled) override;

protected:
    PillButton() = default;
    bool init(const std::string& text, const pf::Size& size, float fontSize);
    void onPressStateChanged(bool pressed) override;

private:
    void redraw();
    bool m_selected = false;
    bool m_pressed = false;
    pf::Ptr<pf::DrawNode> m_drawing;
    pf::Ptr<pf::Label> m_label;
};
