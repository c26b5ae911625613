// SyllablePlaceholder: the strip at the top of the builder that shows the
// pattern being composed and owns it: the ordered list of elements (letters
// and the two wildcards). The builder appends each pressed element once its
// search has started. While the builder chooses a sound to exclude, the next
// letter is shown as an excluded sound instead of joining the pattern.
//
// The strip shows the prompt "Выберите звуки" exactly when the pattern is
// empty. At most one slot lives at a time (getIncstance).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Letters.h"
#include "platform/DrawNode.h"
#include "platform/RichText.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

class SyllablePlaceholder : public pf::Layer {
    PF_NODE_TYPE(SyllablePlaceholder)
    struct Element {
        e_syllable_element_type kind;
        std::string text;  // the tile's lower-case text; "[•]" for a wildcard
        pf::Color3B color;
    };

    static pf::Ptr<SyllablePlaceholder> create();
    static SyllablePlaceholder* getIncstance();
    ~SyllablePlaceholder() override;

    // Called by clearHolder once the pattern is empty (the delete button
    // too). NOTE: it may rebuild the scene around the slot; the slot keeps
    // itself alive meanwhile.
    std::function<void()> onCleared;

    // The strip's width (the visible width when created): its lines, the
    // delete button at its right end, and the room a long pattern is
    // squeezed into. The pattern stays.
    void setStripWidth(float width);
    float getStripWidth() const { return m_stripWidth; }

    // Shows a pressed element; unless in exclude mode, appends it.
    void putContent(e_syllable_element_type kind, const std::string& text, const pf::Color3B& color);
    // Removes the last element; nothing on an empty pattern. An emptied
    // pattern shows the prompt again.
    void removeLast();
    // Empties the pattern, then calls onCleared.
    void clearHolder();
    void fullfillSyllableText(const std::string& text);
    void dimText(bool dim);
    // removeLast: first drop the shown excluded sound, if any.
    void setExcludeMode(bool mode, bool removeLast);
    bool isExcludeMode() const { return m_excludeMode; }
    bool isOnlyAnySymbol() const;
    // "2" any vowel, "3" any consonant, else the letter; one per element.
    std::vector<std::string> getContentPattern() const;
    // "(а-я)" any vowel, "(б-ъ)" any consonant, else the letter, joined.
    std::string getAnalyticsName() const;

    const std::vector<Element>& getElements() const { return m_elements; }
    pf::RichText* getRichText() const { return m_richText.get(); }
    pf::Button* getDeleteButton() const { return m_delete.get(); }
    // The element size the strip was built with.
    float getElementSize() const { return m_elementSize; }

protected:
    SyllablePlaceholder() = default;
    bool init() override;

private:
    void pushRun(const std::string& text, const pf::Color3B& color, float size);
    void showPrompt();
    void fitWidth();

    static SyllablePlaceholder* s_instance;
    std::vector<Element> m_elements;
    pf::Ptr<pf::RichText> m_richText;
    pf::Ptr<pf::Button> m_delete;
    pf::Ptr<pf::DrawNode> m_lines;
    bool m_excludeMode = false;
    bool m_excludedShown = false;  // the last run is an excluded sound
    float m_elementSize = 0.f;
    float m_stripWidth = 0.f;
};
