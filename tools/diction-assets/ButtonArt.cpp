#include "tools/diction-assets/ButtonArt.h"

namespace assets {

void ButtonArt::paintFace(Raster& out, const Sdf& face, float borderWidth, const Look& look) {
    if (look.shadowOffset > 0) out.fill(sdf::translate(face, 0, look.shadowOffset), kShadow, 2.5f * look.shadowOffset);
    out.fill(face, look.border);
    out.fill([face, borderWidth](float x, float y) { return face(x, y) + borderWidth; }, look.face);
}

Raster ButtonArt::captionButton(int width, int height, const std::string& caption, ButtonState state) {
    Look look = lookOf(state);
    Raster out(width, height);
    // Room below for the shadow; the pill is fully rounded at the ends.
    float halfW = float(width) / 2 - 6, halfH = float(height) / 2 - 8;
    Point centre{float(width) / 2, float(height) / 2 - 2};
    paintFace(out, sdf::roundedBox(centre, halfW, halfH, halfH), 6.f, look);
    // An empty caption leaves caption::PILL of app/CaptionLayout.h free.
    if (!caption.empty())
        m_text.drawCentred(out, caption, FontFace::Bold, int(0.42f * float(height)), centre.x, centre.y,
                           2 * halfW - 1.4f * halfH, look.ink);
    return out;
}

Raster ButtonArt::menuButton(const std::string& caption, Glyph glyph, ButtonState state) {
    Look look = lookOf(state);
    Raster out(kMenuWidth, kMenuHeight);
    Point centre{kMenuWidth / 2.f, kMenuHeight / 2.f - 4};
    float halfW = kMenuWidth / 2.f - 10, halfH = kMenuHeight / 2.f - 14;
    paintFace(out, sdf::roundedBox(centre, halfW, halfH, 52.f), 8.f, look);

    // The badge repeats the face's colours swapped, so it reads in both states.
    Point badge{centre.x - halfW + halfH + 8, centre.y};
    bool pressed = state == ButtonState::Pressed;
    out.fill(sdf::circle(badge, halfH - 22), pressed ? kIvory : kDarkRed);
    out.fill(Glyphs::shape(glyph, badge, 1.2f * (halfH - 22)), pressed ? kDarkRed : kIvory);

    // The caption box of app/CaptionLayout.h (caption::MAIN_MENU).
    float textLeft = badge.x + halfH;
    float textRight = centre.x + halfW - 40;
    if (!caption.empty())
        m_text.drawCentred(out, caption, FontFace::Bold, 80, (textLeft + textRight) / 2, centre.y, textRight - textLeft,
                           look.ink);
    return out;
}

}  // namespace assets
