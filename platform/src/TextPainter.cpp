#include "TextPainter.h"

#include <algorithm>

namespace pf {

void TextPainter::drawLine(Canvas& canvas, const Transform& toWorld, const Texture* texture, Vec2 topLeft,
                           const Font& font, float pixelsPerPoint, Color4B color, unsigned decorations, float width) {
    float ppp = std::max(pixelsPerPoint, 1e-3f);
    if (texture) {
        Size size = texture->getPixelSize() * (1.f / ppp);
        canvas.drawTexture(*texture, Rect(Vec2::ZERO, texture->getPixelSize()), toWorld,
                           Rect(topLeft.x, topLeft.y - size.height, size.width, size.height), color);
    }
    if (decorations == NONE || width <= 0.f) return;
    float ascent = font.ascent() / ppp;
    float thickness = std::max(1.f / ppp, font.pixelSize() / ppp * 0.06f);
    float baseline = topLeft.y - ascent;
    if (decorations & UNDERLINE) {
        canvas.drawSolidRect(toWorld, Rect(topLeft.x, baseline - 2 * thickness, width, thickness), color);
    }
    if (decorations & STRIKETHROUGH) {
        // Through the middle of the lower-case letters.
        canvas.drawSolidRect(toWorld, Rect(topLeft.x, baseline + ascent * 0.3f, width, thickness), color);
    }
}

}  // namespace pf
