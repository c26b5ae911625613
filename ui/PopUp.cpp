#include "ui/PopUp.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/FocusRing.h"
#include "platform/RichText.h"
#include "ui/CaptionButton.h"
#include "ui/ScreenParts.h"

pf::Ptr<PopUp> PopUp::create() { return pf::createNode<PopUp>(); }

bool PopUp::build(float panelHeightInMessageSizes, bool fadeIn) {
    if (!pf::Layer::init()) return false;
    setName("PopUp");
    setCascadeOpacityEnabled(true);

    const Common* common = Common::getInstance();
    if (!addAnswerButtons()) return false;
    const float size = common->popupMessageFontSize;
    const float buttonH = m_yes->getContentSize().height * m_yes->getScaleY();
    // The message (a line of about 1.2 sizes round 0.3 of the panel) keeps
    // half a size from the answers (round 0.7), and the answers a fifth of
    // one from the panel's edge. Where the answers' pictures are tall for
    // the font (small screens), the panel grows round its centre for that.
    m_panelHeight = std::max(
        {panelHeightInMessageSizes * size, (buttonH / 2 + 1.1f * size) / 0.4f, (buttonH / 2 + 0.2f * size) / 0.3f});

    m_panel = makeVeil(COLOR_WHITE, 255);
    m_panel->setName("PopUpPanel");
    m_panel->setAnchorPoint(pf::Vec2(0.5f, 1.0f));
    addChild(m_panel);
    setupYesCallback(nullptr);
    setupNoCallback(nullptr);
    addChild(m_yes);
    addChild(m_no);
    // Enter on a question just opened answers no; Tab reaches yes.
    pf::Director::getInstance()->getFocusRing()->preferFocus(m_no.get());
    m_rules = pf::DrawNode::create(2);
    m_rules->setOpacity(64);
    addChild(m_rules);
    place();

    // NOTE: the callbacks hold a weak reference; a strong one would keep the
    // pop-up alive through its own listener.
    std::weak_ptr<PopUp> weak = weakSelf(this);
    const auto closeIt = [weak] {
        if (auto self = weak.lock()) self->close();
    };
    swallowTouches(this, closeIt);
    // Bound to the pop-up, which sits in front of the scene's own key
    // listener, so the back key reaches the pop-up first.
    onBackKey(this, closeIt);

    if (fadeIn) {
        setOpacity(0);
        runAction(pf::FadeIn::create(1.0f));
    }
    return true;
}

void PopUp::place() {
    const VisibleArea area = VisibleArea::current();
    const float panelH = m_panelHeight;
    m_panel->setTextureRect(pf::Rect(0, 0, area.width(), panelH));
    m_panel->setPosition(area.centre().x,
                         Common::getInstance()->popupVerticalRatio * area.height() + panelH / 2 + area.bottom());
    const pf::Vec2 panelPos = m_panel->getPosition();
    m_messagePosition = pf::Vec2(panelPos.x, panelPos.y - 0.3f * panelH);
    // The band crosses the window; in a wide one the answers stand as far
    // apart as in a column of a readable width, not at its far quarters.
    const VisibleArea column = readableColumn(area);
    const float buttonsY = panelPos.y - 0.7f * panelH;
    m_yes->setPosition(column.at(0.25f, 0).x, buttonsY);
    m_no->setPosition(column.at(0.75f, 0).x, buttonsY);
    // NOTE: the panel's position already holds the visible origin; the rules
    // are placed from it, not from at(), which would add the origin twice on
    // a landscape frame.
    redrawRules(*m_rules, {panelPos.y + 2, panelPos.y - panelH - 2}, area.left(), area.right());
}

void PopUp::rearrange() {
    place();
    if (pf::Node* message = getChildByName("PopUpMessage")) placeMessage(*message);
}

// In the middle of the band, squeezed to 0.9 of the readable width.
void PopUp::placeMessage(pf::Node& message) const {
    message.setPosition(m_messagePosition);
    message.setScale(1);
    const float maxWidth = 0.9f * readableColumn(VisibleArea::current()).width();
    const auto* text = pf::nodeCast<pf::RichText>(&message);
    const float width = text ? text->getTextWidth() : 0.f;
    if (width > maxWidth) message.setScale(maxWidth / width);
}

void PopUp::setupMessage(const std::string& text) {
    const Common* common = Common::getInstance();
    auto message = pf::RichText::create();
    message->setName("PopUpMessage");
    message->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    addChild(message);
    message->pushBackElement(pf::RichElementText::create(0, COLOR_GREY, 255, text, FONT_BOLD,
                                                         static_cast<float>(common->popupMessageFontSize)));
    message->formatText();
    placeMessage(*message);
}

void PopUp::setupYesCallback(ButtonCallback callback) { bindButton(*m_yes, std::move(callback)); }

void PopUp::setupNoCallback(ButtonCallback callback) { bindButton(*m_no, std::move(callback)); }

// Without a callback the button just closes the pop-up.
void PopUp::bindButton(pf::Button& button, ButtonCallback callback) {
    if (!callback) {
        std::weak_ptr<PopUp> weak = weakSelf(this);
        callback = [weak](pf::Widget*) {
            if (auto self = weak.lock()) self->close();
        };
    }
    button.addClickEventListener(std::move(callback));
}

void PopUp::close() { removeDeferred(this); }

// The answers are labels in the message's font size over caption-less pills,
// so they stay readable on the smallest screen (at 320x480 the drawn words
// were 7 px high); a pill too low for its word grows with it.
bool PopUp::addAnswerButtons() {
    const float fontSize = Common::getInstance()->popupMessageFontSize;
    const pf::Ptr<CaptionButton> answers[] = {
        CaptionButton::create(img::YES, "Да", caption::PILL),
        CaptionButton::create(img::NO, "Нет", caption::PILL),
    };
    if (!answers[0] || !answers[1]) return false;
    const float height = answers[0]->getContentSize().height;
    const float scale = height > 0 ? std::max(1.f, 1.75f * fontSize / height) : 1.f;
    for (const auto& answer : answers) {
        answer->setScale(scale);
        answer->getCaption()->setFontSize(fontSize / scale);
        const float room = caption::PILL.width * answer->getContentSize().width;
        const float width = answer->getCaption()->getContentSize().width;
        answer->getCaption()->setScale(width > room ? room / width : 1.f);
    }
    answers[0]->setName("PopUpYes");
    answers[1]->setName("PopUpNo");
    m_yes = answers[0];
    m_no = answers[1];
    return true;
}
