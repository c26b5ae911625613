#include "platform/RichText.h"

#include <algorithm>

#include "Canvas.h"
#include "Font.h"
#include "TextPainter.h"
#include "platform/TextWrap.h"

namespace pf {

Ptr<RichElementText> RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                             const std::string& fontFile, float fontSize, uint32_t flags) {
    auto element = std::make_shared<RichElementText>();
    element->tag = tag;
    element->color = color;
    element->opacity = opacity;
    element->text = text;
    element->fontFile = fontFile;
    element->fontSize = fontSize;
    element->flags = flags;
    return element;
}

namespace {

struct Run {
    const RichElementText* element = nullptr;
    Ptr<Font> font;
    std::string text;
    float x = 0.f, width = 0.f;
    Ptr<Texture> texture;  // rendered on first draw
};

struct Line {
    std::vector<Run> runs;
    float width = 0.f, height = 0.f, ascent = 0.f;
};

// Builds lines run by run. Widths of a run are always measured over the
// run's whole text, so they agree with measureText of the same string.
class LineBuilder {
public:
    LineBuilder(float ppp, float maxWidth) : m_ppp(ppp), m_maxWidth(maxWidth) {}

    void add(const RichElementText& element, const Ptr<Font>& font) {
        std::vector<std::string> paragraphs = TextWrap::paragraphs(element.text);
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0) newLine(font);
            if (m_maxWidth <= 0.f) {
                append(element, font, paragraphs[i]);
            } else {
                for (const std::string& word : TextWrap::words(paragraphs[i])) addWord(element, font, word);
            }
        }
        m_lastFont = font;
    }

    std::vector<Line> finish() {
        newLine(m_lastFont);
        return std::move(m_lines);
    }

private:
    float measure(const Font& font, const std::string& text) const { return font.measure(text) / m_ppp; }

    // Width of the current line if `word` were appended to it.
    float widthWith(const RichElementText& element, const Font& font, const std::string& word) const {
        float width = 0.f;
        for (size_t i = 0; i < m_line.runs.size(); ++i) {
            const Run& run = m_line.runs[i];
            bool last = i + 1 == m_line.runs.size();
            if (last && run.element == &element) return width + measure(font, TextWrap::trimRight(run.text + word));
            width += measure(*run.font, run.text);
        }
        return width + measure(font, TextWrap::trimRight(word));
    }

    void addWord(const RichElementText& element, const Ptr<Font>& font, std::string word) {
        if (!m_line.runs.empty() && widthWith(element, *font, word) > m_maxWidth) newLine(font);
        if (m_line.runs.empty()) {
            // A new line starts at a word, not at the spaces before it.
            size_t start = word.find_first_not_of(' ');
            if (start == std::string::npos) return;
            word = word.substr(start);
            while (widthWith(element, *font, word) > m_maxWidth && TextWrap::trimRight(word).size() > 1) {
                std::string head = TextWrap::trimRight(word);
                size_t cut =
                    TextWrap::fittingPrefix(head, m_maxWidth, [&](const std::string& s) { return measure(*font, s); });
                if (cut >= head.size()) break;
                append(element, font, word.substr(0, cut));
                newLine(font);
                word = word.substr(cut);
            }
        }
        append(element, font, word);
    }

    void append(const RichElementText& element, const Ptr<Font>& font, const std::string& text) {
        if (!m_line.runs.empty() && m_line.runs.back().element == &element) {
            m_line.runs.back().text += text;
            return;
        }
        Run run;
        run.element = &element;
        run.font = font;
        run.text = text;
        m_line.runs.push_back(std::move(run));
    }

    void newLine(const Ptr<Font>& font) {
        if (m_maxWidth > 0.f && !m_line.runs.empty()) {
            Run& last = m_line.runs.back();
            last.text = TextWrap::trimRight(last.text);
        }
        float x = 0.f;
        for (Run& run : m_line.runs) {
            run.x = x;
            run.width = measure(*run.font, run.text);
            x += run.width;
            m_line.height = std::max(m_line.height, run.font->height() / m_ppp);
            m_line.ascent = std::max(m_line.ascent, run.font->ascent() / m_ppp);
        }
        m_line.width = x;
        if (m_line.runs.empty() && font) {
            m_line.height = font->height() / m_ppp;
            m_line.ascent = font->ascent() / m_ppp;
        }
        m_lines.push_back(std::move(m_line));
        m_line = Line();
    }

    float m_ppp, m_maxWidth;
    Ptr<Font> m_lastFont;
    Line m_line;
    std::vector<Line> m_lines;
};

}  // namespace

struct RichText::Layout {
    float ppp = 1.f;
    std::vector<Line> lines;
    float textWidth = 0.f;
    Size size;
};

Ptr<RichText> RichText::create() { return createNode<RichText>(); }

bool RichText::init() {
    if (!Widget::init()) return false;
    layout();
    return true;
}

void RichText::changed() {
    m_dirty = true;
    layout();
}

void RichText::pushBackElement(const Ptr<RichElementText>& element) {
    if (!element) return;
    m_elements.push_back(element);
    changed();
}

void RichText::insertElement(const Ptr<RichElementText>& element, int index) {
    if (!element) return;
    size_t at = std::clamp<size_t>(size_t(std::max(index, 0)), 0, m_elements.size());
    m_elements.insert(m_elements.begin() + std::ptrdiff_t(at), element);
    changed();
}

void RichText::removeElement(int index) {
    if (index < 0 || size_t(index) >= m_elements.size()) return;
    m_elements.erase(m_elements.begin() + index);
    changed();
}

void RichText::removeElement(const Ptr<RichElementText>& element) {
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it == m_elements.end()) return;
    m_elements.erase(it);
    changed();
}

void RichText::removeAllElements() {
    m_elements.clear();
    changed();
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    m_adaptToContent = ignore;
    changed();
}

void RichText::setHorizontalAlignment(TextHAlignment alignment) { m_hAlign = alignment; }

void RichText::setVerticalSpace(float space) {
    m_verticalSpace = space;
    changed();
}

void RichText::setContentSize(const Size& size) {
    m_fixedWidth = size.width;
    Widget::setContentSize(size);
    changed();
}

void RichText::formatText() { changed(); }

const Size& RichText::getContentSize() const {
    layout();
    return m_layout->size;
}

float RichText::getTextWidth() const {
    layout();
    return m_layout->textWidth;
}

std::string RichText::getText() const {
    std::string text;
    for (const auto& element : m_elements) text += element->text;
    return text;
}

std::vector<std::string> RichText::getLines() const {
    layout();
    std::vector<std::string> lines;
    for (const Line& line : m_layout->lines) {
        std::string text;
        for (const Run& run : line.runs) text += run.text;
        lines.push_back(text);
    }
    return lines;
}

void RichText::layout() const {
    float ppp = currentPixelsPerPoint();
    if (!m_dirty && m_layout && m_layout->ppp == ppp) return;
    auto next = std::make_shared<Layout>();
    next->ppp = ppp;
    LineBuilder builder(ppp, m_adaptToContent ? 0.f : std::max(m_fixedWidth, 1e-3f));
    bool any = false;
    for (const auto& element : m_elements) {
        // FIXME: BOLD and ITALICS are not synthesised; callers pick a bold
        // font file instead.
        Ptr<Font> font = Font::get(element->fontFile, Font::pixelSizeFor(element->fontSize, ppp));
        if (!font) continue;  // logged by Font
        builder.add(*element, font);
        any = true;
    }
    if (any) next->lines = builder.finish();
    float height = 0.f;
    for (size_t i = 0; i < next->lines.size(); ++i) {
        next->textWidth = std::max(next->textWidth, next->lines[i].width);
        height += next->lines[i].height + (i > 0 ? m_verticalSpace : 0.f);
    }
    next->size = Size(m_adaptToContent ? next->textWidth : m_fixedWidth, height);
    m_layout = next;
    m_dirty = false;
    // Anchors and hit tests read the node's own content size.
    const_cast<RichText*>(this)->Widget::setContentSize(m_layout->size);
}

void RichText::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    layout();
    Layout& lay = *m_layout;
    if (opacity == 0) return;
    const Color3B& tint = getColor();
    float top = lay.size.height;
    for (Line& line : lay.lines) {
        float x = m_hAlign == TextHAlignment::LEFT     ? 0.f
                  : m_hAlign == TextHAlignment::CENTER ? (lay.size.width - line.width) / 2
                                                       : lay.size.width - line.width;
        float baseline = top - line.ascent;
        for (Run& run : line.runs) {
            const RichElementText& e = *run.element;
            Color4B color(uint8_t(e.color.r * tint.r / 255), uint8_t(e.color.g * tint.g / 255),
                          uint8_t(e.color.b * tint.b / 255), uint8_t(e.opacity * opacity / 255));
            unsigned decorations =
                ((e.flags & RichElementText::UNDERLINE) ? unsigned(TextPainter::UNDERLINE) : 0u) |
                ((e.flags & RichElementText::STRIKETHROUGH) ? unsigned(TextPainter::STRIKETHROUGH) : 0u);
            if (!run.texture && !run.text.empty()) run.texture = run.font->render(run.text);
            Vec2 topLeft(x + run.x, baseline + run.font->ascent() / lay.ppp);
            TextPainter::drawLine(canvas, toWorld, run.texture.get(), topLeft, *run.font, lay.ppp, color, decorations,
                                  run.width);
        }
        top -= line.height + m_verticalSpace;
    }
}

}  // namespace pf
