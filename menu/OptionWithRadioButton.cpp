#include "menu/OptionWithRadioButton.h"

#include <algorithm>

#include "platform/Settings.h"

pf::Ptr<OptionWithRadioButton> OptionWithRadioButton::create() { return pf::createNode<OptionWithRadioButton>(); }

OptionWithRadioButton::~OptionWithRadioButton() {
    if (m_group) m_group->erase(std::remove(m_group->begin(), m_group->end(), this), m_group->end());
}

void OptionWithRadioButton::setupRadio(std::shared_ptr<Group> group, const std::string& key, const std::string& text,
                                       int32_t value) {
    m_label->setString(text);
    m_group = std::move(group);
    m_value = value;
    m_key = key;
    m_deselectable = false;
    showSelected(pf::Settings::getInstance().getIntegerForKey(key, 1) == value);
    setupCallback();
}

void OptionWithRadioButton::setupCallback() {
    m_checkBox->addEventListener([this](pf::CheckBox*, pf::CheckBox::EventType type) { onChanged(type); });
}

void OptionWithRadioButton::onChanged(pf::CheckBox::EventType type) {
    if (type == pf::CheckBox::EventType::SELECTED) {
        if (m_group) {
            for (OptionWithRadioButton* row : *m_group) {
                if (row) row->showSelected(false);
            }
        }
        showSelected(true);
        store(m_value);
        return;
    }
    // A tap on the ticked row.
    if (!m_deselectable) {
        showSelected(true);
        return;
    }
    showSelected(false);
    store(0);
}

void OptionWithRadioButton::store(int value) const {
    pf::Settings& settings = pf::Settings::getInstance();
    settings.setIntegerForKey(m_key, value);
    settings.flush();
}
