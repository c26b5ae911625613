// OptionWithRadioButton: a check-box row that belongs to a group of rows
// sharing one settings key; each row stands for one value of the key.
// Ticking a row unticks the others of its group and stores its value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/OptionWithCheckBox.h"

class OptionWithRadioButton : public OptionWithCheckBox {
    PF_NODE_TYPE(OptionWithRadioButton)
    // NOTE: the group belongs to the scene that builds the rows and must
    // outlive them; the rows keep only a pointer to it.
    using Group = std::vector<OptionWithRadioButton*>;

    static pf::Ptr<OptionWithRadioButton> create();

    // Shows the row ticked when the stored value (default 1) equals value.
    void setupRadio(Group* group, const std::string& key, const std::string& text, int32_t value);
    void setupCallback() override;

    // true: a tap on the ticked row unticks it and stores 0 under the key.
    void setDeselectable(bool deselectable) { m_deselectable = deselectable; }
    bool isDeselectable() const { return m_deselectable; }
    int32_t getValue() const { return m_value; }

protected:
    OptionWithRadioButton() = default;

private:
    void onChanged(pf::CheckBox::EventType type);
    void store(int value) const;

    Group* m_group = nullptr;
    int32_t m_value = 0;
    bool m_deselectable = false;
};
