/*
 * Keeps the pattern as a list of elements and mirrors it as runs in a rich text, so each change
 * has to touch both. putContent adds to the two, removeLast and clearHolder take away, and
 * fitWidth then squeezes the text into the strip. An excluded sound exists only as a run, with
 * m_excludedShown telling the index arithmetic that it is there. getContentPattern and
 * getAnalyticsName read the list alone, never the screen.
 */
#include "builder/SyllablePlaceholder.h"

#include "app/Common.h"
#include "app/Constants.h"
#include "app/TextUtils.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"

namespace {

constexpr const char* PROMPT = "Выберите звуки";
constexpr const char* EXCLUDED_PREFIX = "  -";

}  // namespace

SyllablePlaceholder* SyllablePlaceholder::s_instance = nullptr;

pf::Ptr<SyllablePlaceholder> SyllablePlaceholder::create() { return pf::createNode<SyllablePlaceholder>(); }

SyllablePlaceholder* SyllablePlaceholder::getIncstance() { return s_instance; }

SyllablePlaceholder::~SyllablePlaceholder() {
    // A newer slot may already have registered itself in init; its pointer must survive the older
    // one's end.
    if (s_instance == this) s_instance = nullptr;
}

// The node's anchor is its middle, so its position is the strip's centre;
// the children are placed from the centre of the content (c below).
bool SyllablePlaceholder::init() {
    if (!pf::Layer::init()) return false;
    setName("SyllablePlaceholder");
    s_instance = this;
    m_excludeMode = false;
    auto* director = pf::Director::getInstance();
    const pf::Size visible = director->getVisibleSize();
    m_elementSize = static_cast<float>(Common::getInstance()->elementSize);
    setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);

    m_lines = pf::DrawNode::create(2);
    m_lines->setName("SlotLines");
    m_lines->setOpacity(64);
    addChild(m_lines);

    m_delete = pf::Button::create("res/buttons/delete_normal.png", "res/buttons/delete_pressed.png");
    if (!m_delete) return false;
    m_delete->setName("SlotDelete");
    // The button is our child; it cannot call us after we are gone.
    m_delete->addClickEventListener([this](pf::Widget*) { clearHolder(); });
    addChild(m_delete);

    m_richText = pf::RichText::create();
    if (!m_richText) return false;
    m_richText->setName("SlotText");
    addChild(m_richText);
    // Needs the lines, button and text created above. The text has no runs yet, so fitWidth is
    // skipped here.
    setStripWidth(visible.width);
    fullfillSyllableText(PROMPT);
    return true;
}

void SyllablePlaceholder::setStripWidth(float width) {
    m_stripWidth = width;
    const float t = m_elementSize;
    // With an element size of 100 the content is 110 high and its centre at 55, so the lines at
    // 115 and -5 lie just outside it.
    setContentSize(pf::Size(width, 1.1f * t));
    const pf::Vec2 c(width / 2, 0.55f * t);
    m_lines->clear();
    const pf::Color4F mark(COLOR_DARK_RED, 1);
    for (float y : {0.6f * t, -0.6f * t}) {
        m_lines->drawLine(c + pf::Vec2(-0.5f * width, y), c + pf::Vec2(0.5f * width, y), mark);
    }
    const float half = m_delete->getContentSize().width / 2;
    m_delete->setPosition(c + pf::Vec2(0.5f * width - 0.02f * width - half, 0));
    m_richText->setPosition(c);
    if (!m_richText->getElements().empty()) fitWidth();
}

void SyllablePlaceholder::pushRun(const std::string& text, const pf::Color3B& color, float size) {
    m_richText->pushBackElement(pf::RichElementText::create(0, color, 255, text, FONT_BOLD, size));
}

void SyllablePlaceholder::fullfillSyllableText(const std::string& text) {
    // Appends without clearing; the caller empties the text first.
    pushRun(text, COLOR_GREY, 0.75f * m_elementSize);
}

void SyllablePlaceholder::showPrompt() {
    m_richText->removeAllElements();
    m_excludedShown = false;
    fullfillSyllableText(PROMPT);
    fitWidth();
}

void SyllablePlaceholder::putContent(e_syllable_element_type kind, const std::string& text, const pf::Color3B& color) {
    // With no elements and no excluded sound, what is shown is the prompt, which has to go before
    // the first run.
    if (m_elements.empty() && !m_excludedShown) m_richText->removeAllElements();
    const std::string shown = s2uppercase(text, false);
    const bool letter = kind != SYLLABLE_ELEMENT_VOWEL && kind != SYLLABLE_ELEMENT_CONSONANT;
    if (letter && m_excludeMode) {
        pushRun(EXCLUDED_PREFIX + shown, COLOR_GREY, m_elementSize);
        m_excludedShown = true;
    } else {
        pushRun(shown, color, m_elementSize);
    }
    fitWidth();
    // The text is stored as passed, not in the upper case shown, because the pattern codes are
    // built from it.
    if (!m_excludeMode) m_elements.push_back({kind, text, color});
}

void SyllablePlaceholder::fitWidth() {
    m_richText->formatText();
    const float width = m_richText->getTextWidth();
    // For a strip of 1000, a text of 750 keeps its scale, while one of 800 gets 0.875 and ends up
    // 700 wide. Only the width shrinks.
    m_richText->setScaleX(width > 0.75f * m_stripWidth ? 0.7f * m_stripWidth / width : 1.f);
}

void SyllablePlaceholder::removeLast() {
    if (m_elements.empty()) return;
    m_elements.pop_back();
    if (m_elements.empty()) {
        // This drops a shown excluded sound as well.
        showPrompt();
        return;
    }
    // An excluded sound shown after the elements stays where it is.
    const int runs = static_cast<int>(m_richText->getElements().size());
    // Three elements and an excluded sound make four runs: index 2, the third element, is removed.
    const int last = m_excludedShown ? runs - 2 : runs - 1;
    if (last >= 0) m_richText->removeElement(last);
    fitWidth();
}

void SyllablePlaceholder::clearHolder() {
    pf::Ptr<pf::Node> keep = self();  // the handler may rebuild the scene around us
    m_excludeMode = false;
    m_elements.clear();
    showPrompt();
    // Calls a copy, so the handler may replace onCleared while it runs.
    if (auto handler = onCleared) handler();
}

void SyllablePlaceholder::dimText(bool dim) { m_richText->setOpacity(dim ? 128 : 255); }

// The parameter hides the method removeLast within this body.
void SyllablePlaceholder::setExcludeMode(bool mode, bool removeLast) {
    // NOTE: only a shown excluded sound is removed. Dropping the last run
    // blindly would take an element off the screen while it stays in the
    // pattern.
    if (removeLast && m_excludedShown) {
        const int runs = static_cast<int>(m_richText->getElements().size());
        if (runs > 0) m_richText->removeElement(runs - 1);
        m_excludedShown = false;
        // The excluded sound had taken the prompt's place.
        if (m_elements.empty()) showPrompt();
        fitWidth();
    }
    m_excludeMode = mode;
}

bool SyllablePlaceholder::isOnlyAnySymbol() const {
    // Without this an empty pattern would pass the loop and count as wildcards only.
    if (m_elements.empty()) return false;
    for (const Element& element : m_elements) {
        if (element.kind == SYLLABLE_ELEMENT_LETTER) return false;
    }
    return true;
}

// Vowel wildcard, "м", consonant wildcard gives "2", "м", "3".
std::vector<std::string> SyllablePlaceholder::getContentPattern() const {
    std::vector<std::string> codes;
    for (const Element& element : m_elements) {
        if (element.kind == SYLLABLE_ELEMENT_VOWEL) {
            codes.push_back("2");
        } else if (element.kind == SYLLABLE_ELEMENT_CONSONANT) {
            codes.push_back("3");
        } else {
            codes.push_back(element.text);
        }
    }
    return codes;
}

// The same three elements give "(а-я)м(б-ъ)"; an empty pattern gives an empty name.
std::string SyllablePlaceholder::getAnalyticsName() const {
    std::string name;
    for (const Element& element : m_elements) {
        if (element.kind == SYLLABLE_ELEMENT_VOWEL) {
            name += "(а-я)";
        } else if (element.kind == SYLLABLE_ELEMENT_CONSONANT) {
            name += "(б-ъ)";
        } else {
            name += element.text;
        }
    }
    return name;
}
