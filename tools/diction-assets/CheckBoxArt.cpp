#include "tools/diction-assets/CheckBoxArt.h"

#include "tools/diction-assets/Glyphs.h"

namespace assets {

namespace {

constexpr Point kCentre{CheckBoxArt::kSize / 2.f, CheckBoxArt::kSize / 2.f};

}  // namespace

Raster CheckBoxArt::background(ButtonState state) {
    Raster out(kSize, kSize);
    Sdf box = sdf::roundedBox(kCentre, kSize / 2.f - 5, kSize / 2.f - 5, 12.f);
    // While pressed the box fills with a pale tint of the accent instead of
    // inverting: the tick drawn over it must stay visible.
    Color face = state == ButtonState::Pressed    ? Color{246, 222, 226}
                 : state == ButtonState::Disabled ? kPaleFace
                                                  : kWhite;
    Color border = state == ButtonState::Disabled ? kPaleLine : kDarkRed;
    out.fill(box, border);
    out.fill([box](float x, float y) { return box(x, y) + 5.f; }, face);
    return out;
}

Raster CheckBoxArt::tick(bool disabled) {
    Raster out(kSize, kSize);
    out.fill(Glyphs::shape(Glyph::Check, {kCentre.x, kCentre.y + 1}, 0.78f * kSize), disabled ? kPaleInk : kDarkRed);
    return out;
}

}  // namespace assets
