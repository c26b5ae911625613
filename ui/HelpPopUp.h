// HelpPopUp: a band across the middle of the screen that pages through short
// help texts with previous and next arrows. In rich mode the texts carry the
// hint markup (ui/Hint.h) and are broken into centred lines word by word; a
// word too wide for a line of its own is squeezed to fit it. A tap outside
// the arrows closes the pop-up. Opening it reports the current scene.
#pragma once

#include <string>
#include <vector>

#include "platform/RichText.h"
#include "platform/Widget.h"
#include "ui/InfoPopUp.h"

class HelpPopUp : public InfoPopUp {
    PF_NODE_TYPE(HelpPopUp)
    static pf::Ptr<HelpPopUp> create(const std::string& text, float fontSize, const pf::Size& boxSize);

    // No pages: both arrows are hidden and paging does nothing. One page: the
    // arrows are hidden.
    void setupHints(const std::vector<std::string>& pages, bool rich);
    void onPrevious();
    void onNext();
    // Shows the current page in the rich text (rich mode).
    void updateHint();
    void sendAnalytics();

    // The band, the veil, the column and its arrows over the visible area
    // again; the page shown stays.
    void rearrange() override;

    size_t getPageIndex() const { return m_index; }
    pf::RichText* getRichText() const { return m_richText.get(); }
    pf::Button* getPreviousButton() const { return m_previous.get(); }
    pf::Button* getNextButton() const { return m_next.get(); }

protected:
    HelpPopUp() = default;
    bool init(const std::string& text, float fontSize, const pf::Size& boxSize);

private:
    float m_columnWidth = 0.f;  // of the pages, in the middle of the panel
    pf::Ptr<pf::Button> addArrow(const char* name, bool mirrored, void (HelpPopUp::*handler)());
    // The veil over the visible area, the column in the band and the arrows
    // at its sides.
    void placeParts();
    void showPage();

    std::vector<std::string> m_pages;
    size_t m_index = 0;
    bool m_rich = false;
    pf::Ptr<pf::RichText> m_richText;
    pf::Ptr<pf::Button> m_previous, m_next;
    pf::Ptr<pf::Sprite> m_veil;
};

// One line-broken text element of a rich help page (exposed for tests).
struct HelpTextElement {
    int code;
    std::string text;  // UTF-8
    float fontSize;
};
// Breaks a marked page into lines no wider than maxWidth, greedily word by
// word (a word is the text between two spaces; line breaks inside it stay),
// and splits it into styled elements. A word wider than maxWidth sits on a
// line of its own with a smaller font that fits it.
std::vector<HelpTextElement> layoutHelpPage(const std::string& page, float maxWidth, const std::string& font,
                                            float fontSize);
