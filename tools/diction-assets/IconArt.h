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
    // The application's icon for the desktop: a dark-red disc with the
    // speech bubble in white, drawn for each size rather than scaled, so the
    // small ones stay sharp.
    static Raster appIcon(int size);
    static constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    static constexpr int kRoundSize = 140;

private:
    // Paints the round face and returns its centre and radius.
    static Point paintRound(Raster& out, const Look& look, float& radius);

    TextPainter& m_text;
};

}  // namespace assets
