// The drawing interface a node receives in draw(). Every geometry argument is
// in the node's own space (design points, origin bottom left) together with
// the node-to-world transform; the canvas maps world points to frame pixels
// with the view's scale and visible origin, so nodes never see pixels except
// when they choose a raster size for text (pixelsPerPoint).
#pragma once

#include <memory>
#include <vector>

#include "platform/Types.h"

namespace pf {

class Texture;
class TileCache;  // a canvas's composed image of a set of tiles, kept by the node

// One piece of a tiled image: a pixel rectangle of the texture and the node
// rectangle it covers.
struct TextureTile {
    Rect srcPixels;
    Rect destPoints;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Draws the pixel rectangle `srcPixels` of the texture (origin top left,
    // as images are stored) stretched over `destPoints` (node space), through
    // `toWorld`. Rotation, non-uniform and negative scales are honoured.
    // `modulate` multiplies every texel (colour and opacity).
    virtual void drawTexture(const Texture& texture, const Rect& srcPixels, const Transform& toWorld,
                             const Rect& destPoints, Color4B modulate) = 0;
    // The tiles drawn as drawTexture would draw them one by one. A canvas may
    // compose them once into an image of their own, keep it in `cache` and
    // draw only that while nothing that shapes the pixels has changed.
    virtual void drawTiles(const Texture& texture, const std::vector<TextureTile>& tiles, const Transform& toWorld,
                           Color4B modulate, std::shared_ptr<TileCache>& cache) {
        (void)cache;
        for (const TextureTile& tile : tiles) drawTexture(texture, tile.srcPixels, toWorld, tile.destPoints, modulate);
    }
    // A filled rectangle of one colour (alpha blended).
    virtual void drawSolidRect(const Transform& toWorld, const Rect& destPoints, Color4B color) = 0;
    // A segment of `widthPoints` (node space) drawn as a quad.
    virtual void drawLine(const Transform& toWorld, Vec2 from, Vec2 to, float widthPoints, Color4F color) = 0;

    // Restricts drawing to a world rectangle, intersected with the clip in
    // force. Pushes and pops must pair.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;

    // Device pixels per design point; text is rasterised at fontSize times this.
    virtual float pixelsPerPoint() const = 0;
};

}  // namespace pf
