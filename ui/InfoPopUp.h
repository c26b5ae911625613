// InfoPopUp: a message band across the middle of the screen that closes on a
// tap anywhere, on hide(), or after its auto-close delay. Closing twice does
// nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "ui/Arrangement.h"

class InfoPopUp : public pf::Layer, public Rearrangeable {
    PF_NODE_TYPE(InfoPopUp)
    // The label always uses the popup font size of the screen metrics; the
    // fontSize argument is not otherwise used. A zero box lets the text fill
    // 90 % of the band.
    static pf::Ptr<InfoPopUp> create(const std::string& text, float fontSize, const pf::Size& boxSize);

    void setupAutoClose(float seconds);
    // Runs the callback 4.5 s later, independent of the auto-close.
    void addAutoCloseCallback(std::function<void()> callback);
    void hide();
    bool isClosed() const { return m_panel == nullptr; }

    // The band across the middle of the visible area again (its screen was
    // laid out again): the text's box keeps its share of the width, a box of
    // zero is the band's.
    void rearrange() override;

    pf::Sprite* getPanel() const { return m_panel.get(); }
    pf::Label* getLabel() const { return m_label.get(); }

protected:
    InfoPopUp() = default;
    bool init(const std::string& text, float fontSize, const pf::Size& boxSize);
    // The panel and its rules, without the label (HelpPopUp builds on it).
    bool initPanel(float panelHeightRatio);
    void addLabel();
    void closePopUp();

    pf::Ptr<pf::Sprite> m_panel;
    pf::Ptr<pf::Label> m_label;
    std::string m_text;
    pf::Size m_boxSize;

private:
    void setPanelHeight(float height);
    float m_panelRatio = 0.f;  // of the visible height
    float m_boxWidthOf = 0.f;  // the visible width the label's box was given for
    pf::Ptr<pf::DrawNode> m_rules;
};
