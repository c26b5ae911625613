#include "menu/OptionWithCheckBox.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Settings.h"
#include "ui/Arrangement.h"

pf::Ptr<OptionWithCheckBox> OptionWithCheckBox::create() { return pf::createNode<OptionWithCheckBox>(); }

bool OptionWithCheckBox::init() {
    if (!pf::Widget::init()) return false;
    const pf::Size visible = readableColumn(VisibleArea::current()).size;
    m_selected = false;
    m_key.clear();

    m_checkBox =
        pf::CheckBox::create("res/checkbox/bgNormal.png", "res/checkbox/bgPressed.png", "res/checkbox/logoNormal.png",
                             "res/checkbox/bgDisabled.png", "res/checkbox/logoDisabled.png");
    if (!m_checkBox) return false;
    m_checkBox->setName("OptionCheckBox");
    const pf::Size box = m_checkBox->getContentSize();
    m_checkBox->setSelected(false);
    addChild(m_checkBox);

    m_label = pf::Label::createWithTTF("", FONT_LIGHT, Common::getInstance()->optionFontSize,
                                       pf::Size(0.8f * visible.width, 1.05f * box.height), pf::TextHAlignment::LEFT,
                                       pf::TextVAlignment::CENTER);
    if (!m_label) return false;
    m_label->setName("OptionLabel");
    m_label->setOverflow(pf::Label::Overflow::SHRINK);
    m_label->setAnchorPoint(pf::Vec2(0, 0.5f));
    m_label->setTextColor(pf::Color4B(COLOR_GREY, 255));
    addChild(m_label);

    const float height = std::max(box.height, m_label->getContentSize().height) + 0.02f * visible.height;
    m_label->setPositionY(height / 2);
    m_checkBox->setPositionY(height / 2);
    setContentSize(pf::Size(visible.width, height));
    setAnchorPoint(pf::Vec2(0.5f, 1));
    setRowWidth(visible.width);
    // The whole row answers a tap; the check box, in front, takes its own.
    setTouchEnabled(true);
    return true;
}

void OptionWithCheckBox::setRowWidth(float width, float textShare) {
    const pf::Size box = m_checkBox->getContentSize();
    m_checkBox->setPositionX(0.98f * width - box.width / 2);
    m_label->setWidth(textShare * width);
    m_label->setPositionX(0.02f * width);
    setContentSize(pf::Size(width, getContentSize().height));
    if (pf::Node* old = getChildByName("OptionUnderline")) removeChild(old);
    drawUnderline(*this);
}

void OptionWithCheckBox::drawUnderline(pf::Node& row) {
    auto line = pf::DrawNode::create(2);
    line->setName("OptionUnderline");
    line->drawLine(pf::Vec2(0, 0), pf::Vec2(row.getContentSize().width, 0), pf::Color4F(COLOR_DARK_RED, 1));
    line->setOpacity(64);
    row.addChild(line);
}

// A tap on the text or beside it works like a tap on the box, blocked or not.
void OptionWithCheckBox::onClicked() { m_checkBox->performClick(); }

void OptionWithCheckBox::showSelected(bool selected) {
    m_selected = selected;
    m_checkBox->setSelected(selected);
}

void OptionWithCheckBox::setupOption(const std::string& key, const std::string& text) {
    m_label->setString(text);
    if (key.empty()) {
        showSelected(false);
        return;
    }
    m_key = key;
    setupCallback();
    showSelected(pf::Settings::getInstance().getIntegerForKey(key, 0) != 0);
}

void OptionWithCheckBox::setupCallback() {
    if (m_key.empty()) return;
    m_checkBox->addEventListener([this](pf::CheckBox*, pf::CheckBox::EventType type) {
        // The check box is our child; it cannot call us after we are gone.
        const bool ticked = type == pf::CheckBox::EventType::SELECTED;
        m_selected = ticked;
        pf::Settings& settings = pf::Settings::getInstance();
        settings.setIntegerForKey(m_key, ticked ? 1 : 0);
        settings.flush();
    });
}

void OptionWithCheckBox::setupCallback(pf::CheckBox::Callback callback) {
    m_checkBox->addEventListener(
        [this, callback = std::move(callback)](pf::CheckBox* box, pf::CheckBox::EventType type) {
            m_selected = type == pf::CheckBox::EventType::SELECTED;
            if (callback) callback(box, type);
        });
}

void OptionWithCheckBox::unselectOption() { showSelected(false); }

void OptionWithCheckBox::selectOption() { showSelected(true); }

void OptionWithCheckBox::blockClics(bool block) { m_checkBox->setEnabled(!block); }
