// PopUpDeletePattern: asks "Удалить шаблон <pattern>?" over the favorites
// scene. Yes deletes the pattern through the live favorites scene; no, a tap
// anywhere else and the back key close it without change.
#pragma once

#include <cstdint>
#include <string>

#include "ui/PopUp.h"

class PopUpDeletePattern : public PopUp {
    PF_NODE_TYPE(PopUpDeletePattern)
    // The caller adds it to its scene.
    static pf::Ptr<PopUpDeletePattern> create(int64_t index, const std::string& name);

    // Remembers the index and builds the question text.
    void setupDeleteInfo(int64_t index, const std::string& name);
    // The band and the question over the visible area again.
    void rearrange() override;
    int64_t getPatternIndex() const { return m_patternIndex; }
    const pf::Vec2& getTextPosition() const { return getMessagePosition(); }

protected:
    PopUpDeletePattern() = default;
    bool init(int64_t index, const std::string& name);

private:
    void onYes();
    // The question in the middle of the band, squeezed to 0.9 of the width.
    void placeText(pf::Node& text) const;

    int64_t m_patternIndex = -1;
};
