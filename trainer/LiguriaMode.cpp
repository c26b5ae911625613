// Liguria: the one long fixed text, broken into lines in a list that scrolls
// by itself (the mouse wheel, Page Up and Page Down), the chosen sound marked
// as in the twisters; a tap on a line speaks it. No pages, no shuffle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "trainer/LiguriaText.h"
#include "trainer/TrainerScene.h"
#include "trainer/TwisterStyle.h"

namespace {

class LiguriaContent : public TrainerContent {
public:
    void setUp(TrainerScene& scene, const WordsData* /*words*/) override {
        scene.hideShuffle();
        scene.setProgressText("1/1");
        m_style.update();
        breakIntoLines(scene);
        buildList(scene);
    }
    void describe(const TrainerScene& /*scene*/, TrainingRecord& record) const override { m_style.describe(record); }
    void textSizeChanged(TrainerScene& scene) override {
        breakIntoLines(scene);
        buildList(scene);
    }
    // The text broken for the new width, scrolled back to where it was read:
    // the line holding the word that stood at the top, as far into it as
    // before.
    void rearranged(TrainerScene& scene) override {
        if (m_list && std::abs(m_list->getScrollOffset() - m_anchoredOffset) > 0.5f) m_anchor = readAnchor();
        breakIntoLines(scene);
        buildList(scene);
        m_list->setScrollOffset(offsetOf(m_anchor));
        m_anchoredOffset = m_list->getScrollOffset();
    }
    void settingsClosed(TrainerScene& scene) override {
        if (!m_style.update()) return;
        breakIntoLines(scene);
        buildList(scene);
    }
    // The list has no pages; the page keys scroll it by one view.
    // The lines on screen when the take starts.
    std::string recordedText(const TrainerScene& /*scene*/) const override {
        std::string text;
        if (!m_list) return text;
        const pf::Rect view = m_list->getWorldBoundingBox();
        for (size_t i = 0; i < m_lines.size() && i < m_list->getItems().size(); ++i) {
            const pf::Rect line = m_list->getItems()[i]->getWorldBoundingBox();
            if (line.getMinY() < view.getMinY() - 1 || line.getMaxY() > view.getMaxY() + 1) continue;
            if (!text.empty()) text += " ";
            text += ws2s(m_lines[i]);
        }
        return text;
    }
    void scroll(pf::KeyCode key) override {
        if (!m_list || (key != pf::KeyCode::PAGE_DOWN && key != pf::KeyCode::PAGE_UP)) return;
        const float view = m_list->getContentSize().height;
        const float offset = m_list->getScrollOffset();
        m_list->setScrollOffset(key == pf::KeyCode::PAGE_DOWN ? offset + view : offset - view);
    }

private:
    // The text with its stresses or without, as the settings ask.
    void breakIntoLines(TrainerScene& scene) {
        const std::string_view text = m_style.showStress() ? LIGURIA_STRESSED : LIGURIA_TEXT;
        m_lines = m_style.breakText(s2ws(std::string(text)), TWISTER_TEXT_SHARE * scene.visibleSize().width,
                                    scene.wordFontSize());
    }
    void buildList(TrainerScene& scene);
    void lineTapped(TrainerScene& scene);

    // A place in the text: the word (counted from the text's start) of the
    // line at the top of the view and how far that line is scrolled past.
    struct Anchor {
        size_t word = 0;
        float share = 0.f;
    };
    Anchor readAnchor() const;
    float offsetOf(const Anchor& anchor) const;
    float linePitch(size_t line) const;
    // Where a line begins in the text's words, for each line, and one past.
    std::vector<size_t> lineWords() const;

    TwisterStyle m_style;
    std::vector<WString> m_lines;
    pf::Ptr<pf::ListView> m_list;
    // Kept from one rearrangement to the next while the user does not
    // scroll, so that a resize and back returns to the same offset.
    Anchor m_anchor;
    float m_anchoredOffset = -1.f;
};

std::vector<size_t> LiguriaContent::lineWords() const {
    std::vector<size_t> starts{0};
    for (const WString& line : m_lines) {
        size_t words = 0;
        bool inWord = false;
        for (const char32_t c : line) {
            const bool space = c == U' ' || c == U'\n';
            if (!space && !inWord) ++words;
            inWord = !space;
        }
        starts.push_back(starts.back() + words);
    }
    return starts;
}

// NOTE: from the lines' places, not their heights: the window resized
// already, and a text asked for its size now measures it at the new
// window's pixels, while the offset was scrolled over the old places.
LiguriaContent::Anchor LiguriaContent::readAnchor() const {
    const float offset = m_list->getScrollOffset();
    const std::vector<size_t> starts = lineWords();
    const auto& items = m_list->getItems();
    const size_t count = std::min(items.size(), m_lines.size());
    if (count == 0) return {};
    const float first = items[0]->getPositionY();
    for (size_t i = 0; i < count; ++i) {
        const float top = first - items[i]->getPositionY();
        const float pitch = linePitch(i);
        if (offset < top + pitch || i + 1 == count)
            return {starts[i], pitch > 0 ? std::clamp((offset - top) / pitch, 0.f, 1.f) : 0.f};
    }
    return {};
}

float LiguriaContent::offsetOf(const Anchor& anchor) const {
    const std::vector<size_t> starts = lineWords();
    const auto& items = m_list->getItems();
    const size_t count = std::min(items.size(), m_lines.size());
    if (count == 0) return 0.f;
    const float first = items[0]->getPositionY();
    for (size_t i = 0; i < count; ++i)
        if (anchor.word < starts[i + 1] || i + 1 == count)
            return first - items[i]->getPositionY() + anchor.share * linePitch(i);
    return 0.f;
}

// From a line's place to the next one's (the last line: the one before it).
float LiguriaContent::linePitch(size_t line) const {
    const auto& items = m_list->getItems();
    if (items.size() < 2) return 0.f;
    const size_t i = std::min(line, items.size() - 2);
    return items[i]->getPositionY() - items[i + 1]->getPositionY();
}

// NOTE: the list is made once and filled again: a list made again later
// would be drawn over a pop-up open then (the help).
void LiguriaContent::buildList(TrainerScene& scene) {
    const pf::Vec2 top = scene.bandTop();
    const pf::Vec2 bottom = scene.bandBottom();
    const pf::Size visible = scene.visibleSize();
    const float width = TWISTER_TEXT_SHARE * visible.width;
    if (!m_list) {
        m_list = pf::ListView::create();
        m_list->setName("TrainerLiguria");
        m_list->setItemsMargin(1);
        m_list->setAnchorPoint(pf::Vec2(0.5f, 1.f));
        m_list->setGravity(pf::ListView::Gravity::CENTER_HORIZONTAL);
        scene.addChild(m_list);
        // The list is the scene's child: the scene outlives it and its listener.
        m_list->addEventListener([this, &scene](pf::ListView*, pf::ListView::EventType type) {
            if (type == pf::ListView::EventType::ON_SELECTED_ITEM_END) lineTapped(scene);
        });
    }
    m_list->removeAllItems();
    m_list->setContentSize(pf::Size(width, top.y - bottom.y));
    m_list->setPosition(top.x + visible.width / 2, top.y);
    for (const WString& line : m_lines) {
        auto text = m_style.makeLine(line, width, scene.wordFontSize());
        text->setName("TrainerLiguriaLine");
        text->setTouchEnabled(true);  // a tap on a line speaks it
        m_list->pushBackCustomItem(text);
    }
}

void LiguriaContent::lineTapped(TrainerScene& scene) {
    if (scene.isBusy() || !scene.speechReady() || !m_list) return;
    const long index = m_list->getCurrentSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size()) return;
    scene.speakAndLight(ws2s(m_lines[static_cast<size_t>(index)]), m_list->getItem(static_cast<size_t>(index)));
}

}  // namespace

std::unique_ptr<TrainerContent> makeLiguriaContent() { return std::make_unique<LiguriaContent>(); }
