#include "ui/InfoPopUp.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Actions.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Events.h"

pf::Ptr<InfoPopUp> InfoPopUp::create(const std::string& text, float fontSize, const pf::Size& boxSize) {
    return pf::createNode<InfoPopUp>(text, fontSize, boxSize);
}

bool InfoPopUp::init(const std::string& text, float /*fontSize*/, const pf::Size& boxSize) {
    if (!initPanel(0.2f)) return false;
    m_text = text;
    m_boxSize = boxSize;
    addLabel();
    return m_label != nullptr;
}

bool InfoPopUp::initPanel(float panelHeightRatio) {
    if (!pf::Layer::init()) return false;
    setName("InfoPopUp");
    auto* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    const pf::Vec2 origin = director->getVisibleOrigin();

    m_panel = pf::Sprite::create();
    if (!m_panel) return false;
    m_panel->setName("InfoPopUpPanel");
    m_panel->setTextureRect(pf::Rect(0, 0, visible.width, panelHeightRatio * visible.height));
    m_panel->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_panel->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    m_panel->setColor(COLOR_WHITE);
    addChild(m_panel);

    const pf::Size panelSize = m_panel->getContentSize();
    auto rules = pf::DrawNode::create(2);
    rules->setOpacity(64);
    const pf::Color4F mark(COLOR_DARK_RED, 1);
    rules->drawLine(pf::Vec2(0, 0), pf::Vec2(panelSize.width, 0), mark);
    rules->drawLine(pf::Vec2(0, panelSize.height), pf::Vec2(panelSize.width, panelSize.height), mark);
    m_panel->addChild(rules);

    std::weak_ptr<InfoPopUp> weak = std::static_pointer_cast<InfoPopUp>(shared_from_this());
    auto touch = pf::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [](pf::Touch*, pf::Event*) { return true; };
    touch->onTouchEnded = [weak](pf::Touch*, pf::Event*) {
        if (auto self = weak.lock()) self->closePopUp();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void InfoPopUp::addLabel() {
    const pf::Size panelSize = m_panel->getContentSize();
    const pf::Size box = m_boxSize.isZero() ? pf::Size(0.9f * panelSize.width, 0.9f * panelSize.height) : m_boxSize;
    m_label = pf::Label::createWithTTF(m_text, FONT_REGULAR, Common::getInstance()->popupFontSize, box,
                                       pf::TextHAlignment::CENTER, pf::TextVAlignment::CENTER);
    if (!m_label) return;
    m_label->setName("InfoPopUpLabel");
    m_label->setTextColor(pf::Color4B(COLOR_DARK_RED, 255));
    m_label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(panelSize.width / 2, panelSize.height / 2);
    m_panel->addChild(m_label);
}

void InfoPopUp::closePopUp() {
    if (!m_panel) return;
    // Keep ourselves alive until the removal has finished.
    auto self = shared_from_this();
    m_panel.reset();
    if (getParent()) removeFromParent();
}

void InfoPopUp::hide() { closePopUp(); }

void InfoPopUp::setupAutoClose(float seconds) {
    if (!m_panel) return;
    std::weak_ptr<InfoPopUp> weak = std::static_pointer_cast<InfoPopUp>(shared_from_this());
    m_panel->runAction(pf::Sequence::create(pf::DelayTime::create(seconds), pf::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->closePopUp();
    })));
}

void InfoPopUp::addAutoCloseCallback(std::function<void()> callback) {
    if (!m_panel) return;
    m_panel->runAction(pf::Sequence::create(pf::DelayTime::create(4.5f), pf::CallFunc::create(std::move(callback))));
}
