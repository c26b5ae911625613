// Draws one rendered line of text with its decorations. Shared by labels and
// rich texts so both place underlines and strike-throughs alike.
#pragma once

#include "Canvas.h"
#include "Font.h"

namespace pf {

class TextPainter {
public:
    enum Decoration : unsigned {
        NONE = 0,
        UNDERLINE = 1,
        STRIKETHROUGH = 2
    };
    // `topLeft` is the top left corner of the line box in node space. The
    // texture was rendered with `font` at `pixelsPerPoint`; `width` is the
    // decoration length in points.
    static void drawLine(Canvas& canvas, const Transform& toWorld, const Texture* texture, Vec2 topLeft,
                         const Font& font, float pixelsPerPoint, Color4B color, unsigned decorations, float width);
};

}  // namespace pf
