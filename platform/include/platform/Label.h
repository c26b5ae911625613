// Text labels drawn with TrueType fonts. Text is rendered at the device pixel
// size, so it stays sharp at any frame size.
#pragma once

#include <string>

#include "platform/Node.h"

namespace pf {

enum class TextHAlignment {
    LEFT,
    CENTER,
    RIGHT
};
enum class TextVAlignment {
    TOP,
    CENTER,
    BOTTOM
};

// The size in design points of a text drawn in one style: the width of its
// widest line (lines split at "\n") and the height of all its lines.
Size measureText(const std::string& utf8, const std::string& fontFile, float fontSize);
// Line height in design points of a font at a size.
float fontLineHeight(const std::string& fontFile, float fontSize);
// Empty when the font file opens; otherwise why not ("no such file in the
// asset folders", a read error, the font engine's reason). Labels do not log
// that font again.
std::string fontProblem(const std::string& fontFile);
// The characters of a UTF-8 text that the font has no glyph for (each once,
// in order of appearance; line breaks and other control characters are not
// asked): they would be drawn as empty boxes. Empty when all are there or the
// font cannot be opened (see fontProblem).
std::string missingGlyphs(const std::string& utf8, const std::string& fontFile);

class Label : public Node {
    PF_NODE_TYPE(Label)
    enum class Overflow {
        NONE,           // content size follows the text (wraps at a set width)
        CLAMP,          // text outside the dimensions is cut
        SHRINK,         // the font shrinks until the text fits the dimensions
        RESIZE_HEIGHT,  // fixed width, height follows the wrapped text
    };

    // dimensions zero: the label is as large as its text. A width only
    // (height 0): lines wrap at that width and the height follows. Both:
    // the text is laid out inside that box by the alignments.
    // Nothing when the font cannot be opened (logged).
    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                    const Size& dimensions = Size::ZERO,
                                    TextHAlignment hAlignment = TextHAlignment::LEFT,
                                    TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // The size actually used after SHRINK.
    float getRenderedFontSize() const;
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return m_overflow; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void enableUnderline(bool on = true);
    void enableStrikethrough(bool on = true);
    bool isUnderlined() const { return m_underline; }
    bool isStruckThrough() const { return m_strike; }
    // The wrapped lines as laid out (tests).
    std::vector<std::string> getLines() const;

    const Size& getContentSize() const override;
    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    Label() = default;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment, TextVAlignment vAlignment);

private:
    void layout() const;  // recomputes lines and content size when dirty

    std::string m_text;
    std::string m_font;
    float m_fontSize = 12.f;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
    Overflow m_overflow = Overflow::NONE;
    Color4B m_textColor = Color4B::WHITE;
    bool m_underline = false;
    bool m_strike = false;
    struct Layout;
    mutable std::shared_ptr<Layout> m_layout;  // lines, rendered size, cached textures
    mutable bool m_dirty = true;
};

}  // namespace pf
