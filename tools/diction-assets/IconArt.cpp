#include "tools/diction-assets/IconArt.h"

#include <algorithm>

namespace assets {

Point IconArt::paintRound(Raster& out, const Look& look, float& radius) {
    Point centre{kRoundSize / 2.f, kRoundSize / 2.f - 3};
    radius = kRoundSize / 2.f - 9;
    Sdf face = sdf::circle(centre, radius);
    if (look.shadowOffset > 0) out.fill(sdf::translate(face, 0, look.shadowOffset), kShadow, 2.5f * look.shadowOffset);
    out.fill(face, look.border);
    out.fill(sdf::circle(centre, radius - 7), look.face);
    return centre;
}

Raster IconArt::roundButton(Glyph glyph, ButtonState state) {
    Look look = lookOf(state);
    Raster out(kRoundSize, kRoundSize);
    float radius = 0;
    Point centre = paintRound(out, look, radius);
    // Icons are drawn in the accent colour; pressed ones in the light ink.
    Color ink = state == ButtonState::Normal ? kDarkRed : look.ink;
    out.fill(Glyphs::shape(glyph, centre, 1.05f * radius), ink);
    return out;
}

Raster IconArt::helpButton(ButtonState state) {
    Look look = lookOf(state);
    Raster out(kRoundSize, kRoundSize);
    float radius = 0;
    Point centre = paintRound(out, look, radius);
    Color ink = state == ButtonState::Normal ? kDarkRed : look.ink;
    m_text.drawCentred(out, "?", FontFace::Bold, int(1.1f * radius), centre.x, centre.y, radius, ink);
    return out;
}

Raster IconArt::deleteKey(ButtonState state) {
    Look look = lookOf(state);
    Raster out(128, 100);
    // A backspace key: a box with a point on its left, corners rounded.
    Sdf sharp = sdf::polygon({{16, 50}, {44, 18}, {112, 18}, {112, 80}, {44, 80}});
    Sdf key = [sharp](float x, float y) { return sharp(x, y) - 6.f; };
    if (look.shadowOffset > 0) out.fill(sdf::translate(key, 0, look.shadowOffset), kShadow, 2.5f * look.shadowOffset);
    out.fill(key, look.border);
    out.fill([key](float x, float y) { return key(x, y) + 6.f; }, look.face);
    Color ink = state == ButtonState::Normal ? kDarkRed : look.ink;
    out.fill(Glyphs::shape(Glyph::Cross, {74, 49}, 56), ink);
    return out;
}

Raster IconArt::pageArrow() {
    Look look = lookOf(ButtonState::Normal);
    Raster out(120, 120);
    Point centre{60, 58};
    Sdf face = sdf::circle(centre, 50);
    out.fill(sdf::translate(face, 0, 3), kShadow, 8.f);
    out.fill(face, look.border);
    out.fill(sdf::circle(centre, 44), look.face);
    out.fill(Glyphs::shape(Glyph::ChevronLeft, {centre.x - 3, centre.y}, 64), kDarkRed);
    return out;
}

Raster IconArt::appIcon(int size) {
    Raster out(size, size);
    const float s = float(size);
    const Point centre{s / 2.f, s / 2.f};
    out.fill(sdf::circle(centre, 0.48f * s), kDarkRed);
    out.fill(sdf::circle(centre, 0.48f * s - std::max(1.f, 0.03f * s)), kDeepRed.withAlpha(0.35f));
    out.fill(sdf::circle(centre, 0.48f * s - std::max(1.f, 0.045f * s)), kDarkRed);
    out.fill(Glyphs::shape(Glyph::SpeechBubble, {centre.x, centre.y + 0.02f * s}, 0.62f * s), kWhite);
    return out;
}

}  // namespace assets
