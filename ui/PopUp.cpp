#include "ui/PopUp.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Events.h"
#include "platform/RichText.h"
#include "platform/Sprite.h"

pf::Ptr<PopUp> PopUp::create(int kind, const std::string& text) { return pf::createNode<PopUp>(kind, text); }

bool PopUp::init(int /*kind*/, const std::string& /*text*/) { return build(4.5f, true); }

bool PopUp::build(float panelHeightInMessageSizes, bool fadeIn) {
    if (!pf::Layer::init()) return false;
    setName("PopUp");
    setCascadeOpacityEnabled(true);

    auto* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    const pf::Vec2 origin = director->getVisibleOrigin();
    const Common* common = Common::getInstance();
    const float panelH = panelHeightInMessageSizes * common->popupMessageFontSize;

    auto panel = pf::Sprite::create();
    if (!panel) return false;
    panel->setName("PopUpPanel");
    panel->setTextureRect(pf::Rect(0, 0, visible.width, panelH));
    panel->setAnchorPoint(pf::Vec2(0.5f, 1.0f));
    panel->setPosition(origin.x + visible.width / 2,
                       common->popupVerticalRatio * visible.height + panelH / 2 + origin.y);
    panel->setColor(COLOR_WHITE);
    addChild(panel);
    const pf::Vec2 panelPos = panel->getPosition();

    m_messagePosition = pf::Vec2(panelPos.x, panelPos.y - 0.3f * panelH);
    // NOTE: the panel's position already holds the visible origin; adding
    // origin.y again would push the rules and buttons off the panel on any
    // frame wider than the design (landscape), where that origin is not 0.
    addRule(panelPos.y + 2);

    m_yes = pf::Button::create("res/buttons/yes_normal.png", "res/buttons/yes_pressed.png");
    m_no = pf::Button::create("res/buttons/no_normal.png", "res/buttons/no_pressed.png");
    if (!m_yes || !m_no) return false;
    const float buttonsY = panelPos.y - 0.7f * panelH;
    m_yes->setName("PopUpYes");
    m_yes->setPosition(origin.x + 0.25f * visible.width, buttonsY);
    m_no->setName("PopUpNo");
    m_no->setPosition(origin.x + 0.75f * visible.width, buttonsY);
    setupYesCallback(nullptr);
    setupNoCallback(nullptr);
    addChild(m_yes);
    addChild(m_no);

    addRule(panelPos.y - panelH - 2);
    addListeners();

    if (fadeIn) {
        setOpacity(0);
        runAction(pf::FadeIn::create(1.0f));
    }
    return true;
}

void PopUp::addRule(float y) {
    const pf::Size visible = pf::Director::getInstance()->getVisibleSize();
    const pf::Vec2 origin = pf::Director::getInstance()->getVisibleOrigin();
    auto rule = pf::DrawNode::create(2);
    rule->setOpacity(64);
    rule->drawLine(pf::Vec2(origin.x, y), pf::Vec2(origin.x + visible.width, y), pf::Color4F(COLOR_DARK_RED, 1));
    addChild(rule);
}

void PopUp::addListeners() {
    auto* dispatcher = pf::Director::getInstance()->getEventDispatcher();

    // NOTE: the callbacks hold a weak reference; a strong one would keep the
    // pop-up alive through its own listener.
    std::weak_ptr<PopUp> weak = std::static_pointer_cast<PopUp>(shared_from_this());
    auto touch = pf::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    touch->onTouchEnded = [weak](pf::Touch*, pf::Event*) {
        if (auto self = weak.lock()) self->close();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, this);

    auto keys = pf::EventListenerKeyboard::create();
    keys->onKeyReleased = [weak](pf::KeyCode key, pf::Event* event) {
        if (key != pf::KeyCode::BACK) return;
        event->stopPropagation();
        if (auto self = weak.lock()) self->close();
    };
    // Bound to the pop-up, which sits in front of the scene's own key
    // listener, so the back key reaches the pop-up first.
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void PopUp::setupMessage(const std::string& text) {
    const Common* common = Common::getInstance();
    const float maxWidth = 0.9f * pf::Director::getInstance()->getVisibleSize().width;
    auto message = pf::RichText::create();
    message->setName("PopUpMessage");
    message->setPosition(m_messagePosition);
    message->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    addChild(message);
    message->pushBackElement(pf::RichElementText::create(0, COLOR_GREY, 255, text, FONT_BOLD,
                                                         static_cast<float>(common->popupMessageFontSize)));
    message->formatText();
    const float width = message->getTextWidth();
    if (width > maxWidth) message->setScale(maxWidth / width);
}

void PopUp::setupYesCallback(ButtonCallback callback) { bindButton(*m_yes, std::move(callback)); }

void PopUp::setupNoCallback(ButtonCallback callback) { bindButton(*m_no, std::move(callback)); }

// Without a callback the button just closes the pop-up.
void PopUp::bindButton(pf::Button& button, ButtonCallback callback) {
    if (!callback) {
        std::weak_ptr<PopUp> weak = std::static_pointer_cast<PopUp>(shared_from_this());
        callback = [weak](pf::Widget*) {
            if (auto self = weak.lock()) self->close();
        };
    }
    button.addClickEventListener(std::move(callback));
}

void PopUp::close() {
    if (getParent()) removeFromParent();
}
