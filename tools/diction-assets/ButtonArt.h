// Buttons that carry words: the pill-shaped caption buttons of the builder,
// the favorites, the trainer and the pop-ups, and the four large main-menu
// buttons with a pictogram badge on the left.
#pragma once

#include <string>

#include "tools/diction-assets/Glyphs.h"
#include "tools/diction-assets/Style.h"
#include "tools/diction-assets/TextPainter.h"

namespace assets {

class ButtonArt {
public:
    explicit ButtonArt(TextPainter& text) : m_text(text) {}

    Raster captionButton(int width, int height, const std::string& caption, ButtonState state);
    Raster menuButton(const std::string& caption, Glyph glyph, ButtonState state);

    static constexpr int kMenuWidth = 900, kMenuHeight = 220;

private:
    // The shadow, the border colour over the whole shape and the face inset
    // by the border width.
    static void paintFace(Raster& out, const Sdf& face, float borderWidth, const Look& look);

    TextPainter& m_text;
};

}  // namespace assets
