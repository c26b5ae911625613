// Rich text: a run of text elements, each with its own colour, opacity, font,
// size and strike-through or underline, laid out in lines. Either sized to its
// content (one line per "\n") or of a fixed width with word wrapping.
#pragma once

#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/Widget.h"

namespace pf {

class RichElementText {
public:
    enum Flags : uint32_t {
        ITALICS = 1,
        BOLD = 2,
        UNDERLINE = 4,
        STRIKETHROUGH = 8
    };
    static Ptr<RichElementText> create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                       const std::string& fontFile, float fontSize, uint32_t flags = 0);
    int tag = 0;
    Color3B color;
    uint8_t opacity = 255;
    std::string text;
    std::string fontFile;
    float fontSize = 12.f;
    uint32_t flags = 0;
};

class RichText : public Widget {
    PF_NODE_TYPE(RichText)
    static Ptr<RichText> create();

    void pushBackElement(const Ptr<RichElementText>& element);
    void insertElement(const Ptr<RichElementText>& element, int index);
    void removeElement(int index);
    void removeElement(const Ptr<RichElementText>& element);
    void removeAllElements();
    const std::vector<Ptr<RichElementText>>& getElements() const { return m_elements; }

    // true (the default): the content size follows the laid-out text.
    // false: the width set by setContentSize is fixed and lines wrap at it;
    // the height follows the text.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_adaptToContent; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    // Extra space between lines, in design points.
    void setVerticalSpace(float space);

    // Lays out now (it also happens before drawing and when the content size
    // is read).
    void formatText();
    // Also fixes the wrapping width (used when not adapting to the content).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    // The width of the widest laid-out line.
    float getTextWidth() const;
    // The plain text of all elements, concatenated (harness and tests).
    std::string getText() const;
    // The laid-out lines as plain text (tests).
    std::vector<std::string> getLines() const;

    void draw(Canvas& canvas, const Transform& toWorld, uint8_t opacity) override;

protected:
    RichText() = default;
    bool init() override;

private:
    void layout() const;  // recomputes lines and content size when dirty
    void changed();       // marks the layout dirty and lays out again

    std::vector<Ptr<RichElementText>> m_elements;
    bool m_adaptToContent = true;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    float m_verticalSpace = 0.f;
    float m_fixedWidth = 0.f;
    struct Layout;
    mutable std::shared_ptr<Layout> m_layout;
    mutable bool m_dirty = true;
};

}  // namespace pf
