// PopUp: a yes/no confirmation band with a one-line message. Swallows every
// touch below it and takes the back key first; the no button, a tap outside
// the buttons and the back key close it.
#pragma once

#include <functional>
#include <string>

#include "platform/DrawNode.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Widget.h"
#include "ui/Arrangement.h"

class PopUp : public pf::Layer, public Rearrangeable {
    PF_NODE_TYPE(PopUp)
    using ButtonCallback = std::function<void(pf::Widget*)>;

    // The caller sets the message and adds it to its scene.
    static pf::Ptr<PopUp> create();

    void setupMessage(const std::string& text);
    // The button's tap runs the callback instead of closing; closing is then
    // the callback's business.
    void setupYesCallback(ButtonCallback callback);
    void setupNoCallback(ButtonCallback callback);
    // Removes the pop-up from its parent; it is freed once the running
    // callback (its own button's click, say) has returned.
    void close();

    // The band, its rules, the answers and the message over the visible
    // area again (the screen under it was laid out again).
    void rearrange() override;

    pf::Button* getYesButton() const { return m_yes.get(); }
    pf::Button* getNoButton() const { return m_no.get(); }
    const pf::Vec2& getMessagePosition() const { return m_messagePosition; }

protected:
    PopUp() = default;
    bool init() override { return build(4.5f, true); }
    // The band (panelHeightInMessageSizes x the message font size high), the
    // rules, the two buttons and the listeners; fadeIn starts from opacity 0.
    bool build(float panelHeightInMessageSizes, bool fadeIn);

private:
    void place();
    void placeMessage(pf::Node& message) const;
    void bindButton(pf::Button& button, ButtonCallback callback);
    bool addAnswerButtons();

    pf::Ptr<pf::Button> m_yes;
    pf::Ptr<pf::Button> m_no;
    pf::Vec2 m_messagePosition;
    pf::Ptr<pf::Sprite> m_panel;
    pf::Ptr<pf::DrawNode> m_rules;
    float m_panelHeight = 0.f;
};
