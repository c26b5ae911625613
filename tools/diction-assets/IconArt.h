// Buttons without words: the round icon buttons in the screen corners (menu,
// back, help, close, shuffle), the backspace-shaped delete key of the pattern
// slot and the help pop-up's page arrow.
#pragma once

#include "tools/diction-assets/Glyphs.h"
#include "tools/diction-assets/Style.h"
#include "tools/diction-assets/TextPainter.h"

namespace assets {

class IconArt {
public:
    explicit IconArt(TextPainter& text) : m_text(text) {}

    Raster roundButton(Glyph glyph, ButtonState state);
    Raster helpButton(ButtonState state);  // a "?" set in the caption font
    Raster deleteKey(ButtonState state);
    Raster pageArrow();  // points left; the engine mirrors it for "next"

    static constexpr int kRoundSize = 140;

private:
    // Paints the round face and returns its centre and radius.
    static Point paintRound(Raster& out, const Look& look, float& radius);

    TextPainter& m_text;
};

}  // namespace assets
