// OptionWithCheckBox: one full-width row of an option list, a label on the
// left and a check box on the right, underlined by a thin line. The row can
// bind its check box to an integer key of the settings store, or leave it
// unbound and run a callback its owner installs.
//
// Rows are built to be stacked in a list view: the content size is the
// visible width by a height derived from the check box, and the anchor is the
// top centre. A tap anywhere on the row toggles the check box, as a tap on the
// box itself does.
#pragma once

#include <string>

#include "platform/Label.h"
#include "platform/Widget.h"

class OptionWithCheckBox : public pf::Widget {
    PF_NODE_TYPE(OptionWithCheckBox)
    static pf::Ptr<OptionWithCheckBox> create();

    // Sets the text. With a key: binds the check box to it and shows the
    // stored value (default 0) as ticked when it is not 0. Without a key the
    // row shows unticked and never writes the store.
    void setupOption(const std::string& key, const std::string& text);
    // Binds the check box to the key: ticking stores 1, unticking 0, each
    // followed by a flush. Does nothing for an unbound row.
    virtual void setupCallback();
    // Installs the owner's callback instead of the binding.
    void setupCallback(pf::CheckBox::Callback callback);
    // Shows the row unticked; stores nothing, runs no callback.
    void unselectOption();
    // Shows the row ticked; stores nothing, runs no callback.
    void selectOption();
    // true: the check box shows its disabled look and ignores taps.
    void blockClics(bool block);

    bool isSelected() const { return m_selected; }
    bool isBlocked() const { return m_checkBox && !m_checkBox->isEnabled(); }
    const std::string& getKey() const { return m_key; }
    pf::CheckBox* getCheckBox() const { return m_checkBox.get(); }
    pf::Label* getLabel() const { return m_label.get(); }

    // Lays the row out again over another width (a screen whose rows take a
    // part of the window): the box at its right end, the text (in textShare
    // of the width, which leaves a gap before the box up to 0.88) and the
    // line across it. The height stays.
    void setRowWidth(float width, float textShare = 0.8f);

    // The thin line under a row, shared by every row type.
    static void drawUnderline(pf::Node& row);

protected:
    OptionWithCheckBox() = default;
    bool init() override;
    void onClicked() override;
    void showSelected(bool selected);

    pf::Ptr<pf::CheckBox> m_checkBox;
    bool m_selected = false;
    std::string m_key;
    pf::Ptr<pf::Label> m_label;
};
