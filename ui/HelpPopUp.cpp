#include "ui/HelpPopUp.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Constants.h"
#include "app/LogEvent.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/TextWrap.h"
#include "ui/Arrangement.h"
#include "ui/Hint.h"
#include "ui/SceneNames.h"
#include "ui/ScreenParts.h"

namespace {

constexpr const char* ARROW_IMAGE = "res/buttons/helpDirection.png";
// How much smaller each try at squeezing a word makes its font: fonts come
// in whole sizes, so the width does not follow the size exactly.
constexpr float SQUEEZE_STEP = 0.97f;

bool isSpace(char32_t c) { return c == U' ' || c == U'\n' || c == U'\t' || c == U'\r'; }

WString withoutMarkers(WString text) {
    while (checkForSpecialSymbol(text, true) != HINT_NONE) {}
    return text;
}

// The text after the last line break.
WString currentLine(const WString& text) {
    const size_t at = text.rfind(U'\n');
    return at == WString::npos ? text : text.substr(at + 1);
}

struct Squeeze {
    size_t begin, end;  // offsets in the plain text
    float scale;
};

}  // namespace

std::vector<HelpTextElement> layoutHelpPage(const std::string& page, float maxWidth, const std::string& font,
                                            float fontSize) {
    WString text = s2ws(page);
    if (text.empty()) return {};
    if (!isSpace(text.back())) text.push_back(U' ');
    auto width = [&](const WString& plainText) { return pf::measureText(ws2s(plainText), font, fontSize).width; };

    // The words are the texts between single spaces; a line break inside a
    // word stays in it, and the line being filled starts after it.
    std::vector<WString> markedWords, plainWords;
    for (size_t start = 0; start < text.size();) {
        size_t space = text.find(U' ', start);
        if (space == WString::npos) space = text.size();
        markedWords.push_back(text.substr(start, space - start));
        plainWords.push_back(withoutMarkers(markedWords.back()));
        start = space + 1;
    }
    const bool endsWithSpace = text.back() == U' ';
    // Only the line being filled counts: an earlier over-wide word must not
    // push every later word onto a line of its own.
    const std::vector<size_t> starts =
        pf::TextWrap::greedyLineStarts(plainWords.size(), [&](size_t first, size_t last) {
            WString line = plainWords[first];
            for (size_t word = first + 1; word <= last; ++word) line += U' ' + plainWords[word];
            return width(currentLine(line)) <= maxWidth;
        });

    WString marked, plain;
    std::vector<Squeeze> squeezes;
    size_t nextStart = 0;  // into starts
    for (size_t word = 0; word < plainWords.size(); ++word) {
        if (word > 0) {
            const bool breaks = nextStart < starts.size() && starts[nextStart] == word;
            marked += breaks ? U'\n' : U' ';
            plain += breaks ? U'\n' : U' ';
        }
        if (nextStart < starts.size() && starts[nextStart] == word) ++nextStart;
        marked += markedWords[word];
        plain += plainWords[word];
        // A word too wide for a line of its own gets a smaller font.
        const WString& plainWord = plainWords[word];
        if (width(currentLine(plain)) > maxWidth && !plainWord.empty()) {
            const size_t begin = plain.size() - plainWord.size();
            const std::string utf8 = ws2s(plainWord);
            float scale = maxWidth / width(plainWord);
            while (scale > 0.1f && pf::measureText(utf8, font, fontSize * scale).width > maxWidth)
                scale *= SQUEEZE_STEP;
            squeezes.push_back({begin, plain.size(), scale});
        }
    }
    if (endsWithSpace) {
        marked += U' ';
        plain += U' ';
    }

    std::vector<HelpTextElement> elements;
    auto emit = [&](int code, const WString& part, float scale) {
        if (!part.empty()) elements.push_back({code, ws2s(part), fontSize * scale});
    };
    size_t offset = 0;  // of the run's first character in the plain text
    const Hint hint = Hint::parse(marked);
    for (const HintRun& run : hint.runs()) {
        size_t from = 0;
        for (const Squeeze& squeeze : squeezes) {
            const size_t runEnd = offset + run.text.size();
            if (squeeze.end <= offset + from || squeeze.begin >= runEnd) continue;
            const size_t begin = std::max(squeeze.begin, offset + from) - offset;
            const size_t end = std::min(squeeze.end, runEnd) - offset;
            emit(run.code, run.text.substr(from, begin - from), 1.f);
            emit(run.code, run.text.substr(begin, end - begin), squeeze.scale);
            from = end;
        }
        emit(run.code, run.text.substr(from), 1.f);
        offset += run.text.size();
    }
    return elements;
}

pf::Ptr<HelpPopUp> HelpPopUp::create(const std::string& text, float fontSize, const pf::Size& boxSize) {
    return pf::createNode<HelpPopUp>(text, fontSize, boxSize);
}

bool HelpPopUp::init(const std::string& text, float /*fontSize*/, const pf::Size& boxSize) {
    if (!initPanel(0.4f)) return false;
    setName("HelpPopUp");

    // The veil lies under the panel.
    m_veil = pf::Sprite::create();
    if (!m_veil) return false;
    m_veil->setName("HelpVeil");
    m_veil->setColor(pf::Color3B(66, 66, 66));
    m_veil->setOpacity(13);
    addChild(m_veil, -1);
    m_previous = addArrow("HelpPrevious", false, &HelpPopUp::onPrevious);
    m_next = addArrow("HelpNext", true, &HelpPopUp::onNext);
    if (!m_previous || !m_next) return false;
    placeParts();
    // The back key (Escape) closes the help, as a tap beside the arrows does,
    // and goes no further: a keyboard has no other way to close it.
    std::weak_ptr<HelpPopUp> weak = weakSelf(this);
    onBackKey(this, [weak] {
        if (auto self = weak.lock()) self->closePopUp();
    });

    sendAnalytics();
    m_text = text;
    m_boxSize = boxSize;
    addLabel();
    return m_label != nullptr;
}

void HelpPopUp::placeParts() {
    const VisibleArea area = VisibleArea::current();
    m_veil->setTextureRect(pf::Rect(0, 0, area.width(), area.height()));
    m_veil->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_veil->setPosition(area.centre());
    // A wide window keeps the pages in a column of a readable width, the
    // arrows at its sides; the veil and the band still cross the window.
    const float panelWidth = m_panel->getContentSize().width;
    m_columnWidth = readableColumn(area).width();
    const float columnLeft = (panelWidth - m_columnWidth) / 2;
    const pf::Size size = m_previous->getContentSize();
    m_previous->setPosition(columnLeft + 0.7f * size.width, 0.7f * size.height);
    m_next->setPosition(columnLeft + m_columnWidth - 0.7f * size.width, 0.7f * size.height);
}

void HelpPopUp::rearrange() {
    if (!m_panel) return;
    InfoPopUp::rearrange();
    if (!m_panel) return;
    placeParts();
    if (!m_rich && m_label && !m_pages.empty()) m_label->setString(m_pages[m_index]);
    if (!m_richText) return;
    const pf::Size panel = m_panel->getContentSize();
    m_richText->setContentSize(pf::Size(0.9f * m_columnWidth, 0));
    m_richText->setPosition(panel.width / 2, panel.height / 2);
    updateHint();
}

// Placed against the column's edge by placeParts.
pf::Ptr<pf::Button> HelpPopUp::addArrow(const char* name, bool mirrored, void (HelpPopUp::*handler)()) {
    auto arrow = pf::Button::create(ARROW_IMAGE);
    if (!arrow) return nullptr;
    arrow->setName(name);
    if (mirrored) arrow->setScale(-1, 1);
    // The arrow is a grandchild; it cannot outlive the pop-up.
    arrow->addClickEventListener([this, handler](pf::Widget*) { (this->*handler)(); });
    m_panel->addChild(arrow);
    return arrow;
}

void HelpPopUp::setupHints(const std::vector<std::string>& pages, bool rich) {
    m_rich = rich;
    m_pages = pages;
    m_index = 0;
    if (m_pages.size() <= 1) {
        m_previous->setVisible(false);
        m_next->setVisible(false);
    }
    if (m_pages.empty() || !m_panel) return;
    if (!rich) {
        if (m_label) m_label->setString(m_pages[m_index]);
        return;
    }
    if (m_label) {
        m_label->removeFromParent();
        m_label.reset();
    }
    const pf::Size panel = m_panel->getContentSize();
    m_richText = pf::RichText::create();
    m_richText->setName("HelpText");
    m_richText->ignoreContentAdaptWithSize(false);
    m_richText->setContentSize(pf::Size(0.9f * m_columnWidth, 0));
    m_richText->setHorizontalAlignment(pf::TextHAlignment::CENTER);
    m_richText->setAnchorPoint(pf::Vec2::ANCHOR_MIDDLE);
    m_richText->setPosition(panel.width / 2, panel.height / 2);
    m_panel->addChild(m_richText);
    updateHint();
}

void HelpPopUp::onNext() {
    if (m_pages.empty()) return;
    m_index = m_index + 1 < m_pages.size() ? m_index + 1 : 0;
    showPage();
}

void HelpPopUp::onPrevious() {
    if (m_pages.empty()) return;
    m_index = m_index > 0 ? m_index - 1 : m_pages.size() - 1;
    showPage();
}

void HelpPopUp::showPage() {
    if (m_rich) {
        updateHint();
    } else if (m_label) {
        m_label->setString(m_pages[m_index]);
    }
}

void HelpPopUp::updateHint() {
    if (!m_richText || !m_panel || m_pages.empty()) return;
    m_richText->removeAllElements();
    const float maxWidth = 0.9f * m_columnWidth;
    const float size = Common::getInstance()->popupFontSize;
    int tag = 0;
    for (const HelpTextElement& element : layoutHelpPage(m_pages[m_index], maxWidth, FONT_REGULAR, size)) {
        const uint32_t flags =
            element.code == HINT_STRUCK ? static_cast<uint32_t>(pf::RichElementText::STRIKETHROUGH) : 0u;
        m_richText->pushBackElement(pf::RichElementText::create(tag++, hintColor(element.code), 255, element.text,
                                                                FONT_REGULAR, element.fontSize, flags));
    }
    m_richText->formatText();
}

void HelpPopUp::sendAnalytics() {
    LogEvent("tap_help", "current_scene", SceneNames::of(Common::getInstance()->currentScene).analytics);
}
