#include "ui/InfoPopUp.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Actions.h"
#include "ui/ScreenParts.h"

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
    const VisibleArea area = VisibleArea::current();
    m_panel = makeVeil(COLOR_WHITE, 255);
    m_panel->setName("InfoPopUpPanel");
    addChild(m_panel);

    m_panelRatio = panelHeightRatio;
    m_boxWidthOf = area.width();
    setPanelHeight(panelHeightRatio * area.height());

    std::weak_ptr<InfoPopUp> weak = weakSelf(this);
    swallowTouches(this, [weak] {
        if (auto self = weak.lock()) self->closePopUp();
    });
    return true;
}

// The band across the middle, its rules along both edges.
void InfoPopUp::setPanelHeight(float height) {
    const VisibleArea area = VisibleArea::current();
    m_panel->setTextureRect(pf::Rect(0, 0, area.width(), height));
    // NOTE: drawn again in place: the band's later parts (the help's arrows
    // and text) stay in front of them.
    if (!m_rules) {
        m_rules = makeRules({}, 0, 0);
        m_panel->addChild(m_rules);
    }
    redrawRules(*m_rules, {0, height}, 0, area.width());
}

void InfoPopUp::rearrange() {
    if (!m_panel) return;
    const VisibleArea area = VisibleArea::current();
    m_panel->setPosition(area.centre());
    setPanelHeight(m_panelRatio * area.height());
    if (!m_label) return;
    // Made again as it was first made: the band grows to hold it. A box the
    // opener gave keeps its share of the visible width (a notice's box from
    // a wide window would not fit an upright one).
    if (m_boxSize.width > 0 && m_boxWidthOf > 0) {
        m_boxSize.width *= area.width() / m_boxWidthOf;
        m_boxWidthOf = area.width();
    }
    m_label->removeFromParent();
    m_label.reset();
    addLabel();
}

void InfoPopUp::addLabel() {
    pf::Size panelSize = m_panel->getContentSize();
    const pf::Size box = m_boxSize.isZero() ? pf::Size(0.9f * panelSize.width, 0.9f * panelSize.height) : m_boxSize;
    m_label = pf::Label::createWithTTF(m_text, FONT_REGULAR, Common::getInstance()->popupFontSize, box,
                                       pf::TextHAlignment::CENTER, pf::TextVAlignment::CENTER);
    if (!m_label) return;
    // A box of free height fits the text; the band grows to hold it.
    const float needed = m_label->getContentSize().height / 0.9f;
    if (needed > panelSize.height) {
        setPanelHeight(needed);
        panelSize = m_panel->getContentSize();
    }
    m_label->setName("InfoPopUpLabel");
    m_label->setTextColor(pf::Color4B(COLOR_DARK_RED, 255));
    m_label->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(panelSize.width / 2, panelSize.height / 2);
    m_panel->addChild(m_label);
}

void InfoPopUp::closePopUp() {
    if (!m_panel) return;
    m_panel.reset();
    removeDeferred(this);
}

void InfoPopUp::hide() { closePopUp(); }

void InfoPopUp::setupAutoClose(float seconds) {
    if (!m_panel) return;
    std::weak_ptr<InfoPopUp> weak = weakSelf(this);
    m_panel->runAction(pf::Sequence::create(pf::DelayTime::create(seconds), pf::CallFunc::create([weak] {
                                                if (auto self = weak.lock()) self->closePopUp();
                                            })));
}

void InfoPopUp::addAutoCloseCallback(std::function<void()> callback) {
    if (!m_panel) return;
    m_panel->runAction(pf::Sequence::create(pf::DelayTime::create(4.5f), pf::CallFunc::create(std::move(callback))));
}
