#include "platform/Label.h"

#include <algorithm>

#include "Canvas.h"
#include "Font.h"
#include "TextPainter.h"
#include "platform/TextWrap.h"

namespace pf {

namespace {

// Lines of a text in one font, in design points at a pixel scale.
struct LineSet {
    std::vector<std::string> lines;
    std::vector<float> widths;
    float lineHeight = 0.f;
    float maxWidth = 0.f;
    float height() const { return lineHeight * float(lines.size()); }
};

LineSet breakLines(const std::string& text, const Font& font, float ppp, float wrapWidth) {
    LineSet set;
    auto measure = [&](const std::string& s) { return font.measure(s) / ppp; };
    for (const std::string& paragraph : TextWrap::paragraphs(text)) {
        if (wrapWidth > 0.f) {
            for (std::string& line : TextWrap::wrap(paragraph, wrapWidth, measure)) set.lines.push_back(line);
        } else {
            set.lines.push_back(paragraph);
        }
    }
    for (const std::string& line : set.lines) {
        set.widths.push_back(measure(line));
        set.maxWidth = std::max(set.maxWidth, set.widths.back());
    }
    set.lineHeight = font.height() / ppp;
    return set;
}

}  // namespace

Size measureText(const std::string& utf8, const std::string& fontFile, float fontSize) {
    float ppp = currentPixelsPerPoint();
    Ptr<Font> font = Font::get(fontFile, Font::pixelSizeFor(fontSize, ppp));
    if (!font) return Size::ZERO;
    LineSet set = breakLines(utf8, *font, ppp, 0.f);
    return Size(set.maxWidth, set.height());
}

float fontLineHeight(const std::string& fontFile, float fontSize) {
    float ppp = currentPixelsPerPoint();
    Ptr<Font> font = Font::get(fontFile, Font::pixelSizeFor(fontSize, ppp));
    return font ? font->height() / ppp : 0.f;
}

struct Label::Layout {
    float ppp = 1.f;
    float renderedSize = 0.f;
    Ptr<Font> font;
    LineSet set;
    Size size;
    std::vector<Ptr<Texture>> textures;  // one per line, rendered on first draw
};

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createNode<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                 TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Font::get(fontFile, Font::pixelSizeFor(fontSize, currentPixelsPerPoint()))) return false;
    m_text = text;
    m_font = fontFile;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlign = hAlignment;
    m_vAlign = vAlignment;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    layout();
    return true;
}

#define PF_LABEL_SETTER(body) \
    do {                      \
        body;                 \
        m_dirty = true;       \
        layout();             \
    } while (0)

void Label::setString(const std::string& text) {
    if (text == m_text && !m_dirty) return;
    PF_LABEL_SETTER(m_text = text);
}
void Label::setFontFile(const std::string& fontFile) { PF_LABEL_SETTER(m_font = fontFile); }
void Label::setFontSize(float size) { PF_LABEL_SETTER(m_fontSize = size); }
void Label::setDimensions(float width, float height) { PF_LABEL_SETTER(m_dimensions = Size(width, height)); }
void Label::setHorizontalAlignment(TextHAlignment alignment) { m_hAlign = alignment; }
void Label::setVerticalAlignment(TextVAlignment alignment) { m_vAlign = alignment; }
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    m_hAlign = h;
    m_vAlign = v;
}
void Label::setOverflow(Overflow overflow) { PF_LABEL_SETTER(m_overflow = overflow); }
void Label::setTextColor(const Color4B& color) { m_textColor = color; }
void Label::enableUnderline(bool on) { m_underline = on; }
void Label::enableStrikethrough(bool on) { m_strike = on; }

#undef PF_LABEL_SETTER

float Label::getRenderedFontSize() const {
    layout();
    return m_layout->renderedSize;
}

std::vector<std::string> Label::getLines() const {
    layout();
    return m_layout->set.lines;
}

const Size& Label::getContentSize() const {
    layout();
    return m_layout->size;
}

void Label::layout() const {
    float ppp = currentPixelsPerPoint();
    if (!m_dirty && m_layout && m_layout->ppp == ppp) return;
    auto next = std::make_shared<Layout>();
    next->ppp = ppp;
    float wrapWidth = m_dimensions.width;
    int pixels = Font::pixelSizeFor(m_fontSize, ppp);
    next->font = Font::get(m_font, pixels);
    if (next->font) next->set = breakLines(m_text, *next->font, ppp, wrapWidth);
    bool boxed = m_dimensions.width > 0.f && m_dimensions.height > 0.f;
    if (next->font && m_overflow == Overflow::SHRINK && boxed) {
        auto fits = [&](const LineSet& set) {
            return set.height() <= m_dimensions.height + 1e-3f && set.maxWidth <= m_dimensions.width + 1e-3f;
        };
        if (!fits(next->set)) {
            // The largest pixel size whose wrapped lines fit the box; at
            // worst the smallest size (the text then overflows).
            int lo = 1, hi = pixels - 1;
            Ptr<Font> best = Font::get(m_font, 1);
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                Ptr<Font> font = Font::get(m_font, mid);
                if (font && fits(breakLines(m_text, *font, ppp, wrapWidth))) {
                    best = font;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            next->font = best;
            if (best) next->set = breakLines(m_text, *best, ppp, wrapWidth);
            pixels = best ? best->pixelSize() : pixels;
        }
    }
    next->renderedSize = pixels == Font::pixelSizeFor(m_fontSize, ppp) ? m_fontSize : pixels / ppp;
    float textHeight = next->set.height();
    if (m_dimensions.width <= 0.f) {
        next->size = Size(next->set.maxWidth, textHeight);
    } else if (m_dimensions.height <= 0.f || m_overflow == Overflow::RESIZE_HEIGHT) {
        next->size = Size(m_dimensions.width, textHeight);
    } else {
        next->size = m_dimensions;
    }
    next->textures.resize(next->set.lines.size());
    m_layout = next;
    m_dirty = false;
    // Keep the node's own content size in step: anchors and hit tests read it.
    const_cast<Label*>(this)->Node::setContentSize(m_layout->size);
}

void Label::draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) {
    layout();
    Layout& lay = *m_layout;
    if (!lay.font || opacity == 0 || lay.set.lines.empty()) return;
    const Color3B& tint = getColor();
    Color4B color(uint8_t(m_textColor.r * tint.r / 255), uint8_t(m_textColor.g * tint.g / 255),
                  uint8_t(m_textColor.b * tint.b / 255), uint8_t(m_textColor.a * opacity / 255));
    const Size& box = lay.size;
    float textHeight = lay.set.height();
    float top = m_vAlign == TextVAlignment::TOP      ? box.height
                : m_vAlign == TextVAlignment::CENTER ? (box.height + textHeight) / 2
                                                     : textHeight;
    bool clamp = m_overflow == Overflow::CLAMP && m_dimensions.width > 0.f && m_dimensions.height > 0.f;
    if (clamp) canvas.pushClip(toWorld.applyToRect(Rect(Vec2::ZERO, box)));
    unsigned decorations =
        (m_underline ? unsigned(TextPainter::UNDERLINE) : 0u) | (m_strike ? unsigned(TextPainter::STRIKETHROUGH) : 0u);
    for (size_t i = 0; i < lay.set.lines.size(); ++i) {
        float width = lay.set.widths[i];
        float x = m_hAlign == TextHAlignment::LEFT     ? 0.f
                  : m_hAlign == TextHAlignment::CENTER ? (box.width - width) / 2
                                                       : box.width - width;
        if (!lay.textures[i] && !lay.set.lines[i].empty()) lay.textures[i] = lay.font->render(lay.set.lines[i]);
        TextPainter::drawLine(canvas, toWorld, lay.textures[i].get(), Vec2(x, top - lay.set.lineHeight * float(i)),
                              *lay.font, lay.ppp, color, decorations, width);
    }
    if (clamp) canvas.popClip();
}

}  // namespace pf
