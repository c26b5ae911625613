// OptionWithRadioButton: a check-box row that belongs to a group of rows
// sharing one settings key; each row stands for one value of the key.
// Ticking a row unticks the others of its group and stores its value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/OptionWithCheckBox.h"

class OptionWithRadioButton : public OptionWithCheckBox {
    PF_NODE_TYPE(OptionWithRadioButton)
    // The rows that exclude each other. Shared by the scene that builds the
    // rows and by every row set up with it, so it lives as long as the last
    // of them; a row leaves it when freed.
    using Group = std::vector<OptionWithRadioButton*>;

    static pf::Ptr<OptionWithRadioButton> create();
    ~OptionWithRadioButton() override;

    // Shows the row ticked when the stored value (default 1) equals value.
    void setupRadio(std::shared_ptr<Group> group, const std::string& key, const std::string& text, int32_t value);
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

    std::shared_ptr<Group> m_group;
    int32_t m_value = 0;
    bool m_deselectable = false;
};
