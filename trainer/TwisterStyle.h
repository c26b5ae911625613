// What the twister and liguria modes share: the twister settings as last
// applied (the chosen sound, the alignment, the marking) and the lines built
// with them, in the trainer's bold font.
#pragma once

#include <string>
#include <vector>

#include "app/TextUtils.h"
#include "history/TrainingRecord.h"
#include "menu/SettingsRows.h"
#include "platform/RichText.h"

// The twisters' share of the screen width: lines are broken at it.
inline constexpr float TWISTER_TEXT_SHARE = 0.98f;

class TwisterStyle {
public:
    // Reads the settings; false when none changed since the last call (the
    // first call always reads).
    bool update();

    // The chosen sound as one upper-case letter; empty for all sounds.
    const std::vector<std::string>& sounds() const { return m_sounds; }
    bool leftAligned() const { return m_alignment == 0; }
    // The stresses are shown ("show_stress").
    bool showStress() const { return m_showStress; }
    // The history names the chosen sound; nothing for all sounds.
    void describe(TrainingRecord& record) const {
        if (!m_sounds.empty()) record.sound = m_sounds.front();
    }

    float measure(const WString& text, float fontSize) const;
    // The greedy lines of a text at the width.
    std::vector<WString> breakText(const WString& text, float width, float fontSize) const;
    // A rich text for one line: left-aligned in `width` or fitted (for the
    // caller to centre), the chosen sound marked where the setting asks,
    // squeezed when wider than the text width.
    pf::Ptr<pf::RichText> makeLine(const WString& line, float width, float fontSize) const;

private:
    WString markedSound() const;

    int m_type = 0;
    int m_alignment = -1;
    bool m_markPattern = false;
    bool m_showStress = true;
    bool m_read = false;  // update() has read the settings once
    std::vector<std::string> m_sounds;
};

// The settings of both modes: marking, alignment, the stresses and one row
// per sound.
void addTwisterRows(SettingsRows& rows);
