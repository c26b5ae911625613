// The canvas of both views. Upright and mirrored images and rectangles are
// blits on whole frame pixels; turned or skewed ones go as SDL_Renderer
// geometry.
#pragma once

#include <vector>

#include "Canvas.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace pf {

class View;
struct ComposedTile;

class SdlCanvas final : public Canvas {
public:
    SdlCanvas() = default;
    void setRenderer(SDL_Renderer* renderer) { m_renderer = renderer; }
    // The surface a software renderer draws into, when there is one: the
    // canvas then blends translucent rectangles into it itself.
    void setFrameSurface(SDL_Surface* surface) { m_frameSurface = surface; }
    // Takes the world-to-frame mapping from the view; call at each frame start.
    void beginFrame(const View& view);

    void drawTexture(const Texture& texture, const Rect& srcPixels, const Transform& toWorld, const Rect& destPoints,
                     Color4B modulate) override;
    // Composes the tiles into one render target at frame pixels and draws it
    // as one plain copy; see the comment at the definition for when it cannot.
    void drawTiles(const Texture& texture, const std::vector<TextureTile>& tiles, const Transform& toWorld,
                   Color4B modulate, std::shared_ptr<TileCache>& cache) override;
    void drawSolidRect(const Transform& toWorld, const Rect& destPoints, Color4B color) override;
    void drawLine(const Transform& toWorld, Vec2 from, Vec2 to, float widthPoints, Color4F color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    float pixelsPerPoint() const override { return m_pixelsPerPoint; }

    // World point (design) to frame pixel (origin top left).
    Vec2 toFrame(Vec2 world) const { return m_toFrame.apply(world); }
    size_t drawCallCount() const { return m_drawCalls; }

private:
    struct ClipRect {
        int x, y, w, h;
    };
    // Whether anything drawn now can show: a renderer, some opacity, a clip
    // that is not empty.
    bool canDraw(uint8_t alpha) const;
    void drawTexturedQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], const Rect& srcPixels, Color4B color,
                          const Texture& texture);
    void fillQuad(const Vec2 (&corners)[4], Color4B color);
    // A translucent fill of whole frame pixels written straight into the
    // frame surface; false when it must go through the renderer.
    bool blendIntoFrame(const SDL_FRect& box, Color4B color);
    // An upright image drawn straight into the frame surface, tinted or
    // faded or scaled; false when it must go through the renderer.
    bool copyIntoFrame(const Vec2 (&pixels)[4], const Rect& srcPixels, Color4B color, const Texture& texture);
    void copyTinted(const SDL_Surface& image, const SDL_Rect& src, const SDL_Rect& box, Color4B color, bool blend);
    // Whether the canvas may write the frame surface itself now: a software
    // frame in RGBA bytes, and no render target set.
    bool frameWritable() const;
    struct PixelSpan {
        int x0, y0, x1, y1;
    };
    // The pixels of a frame box inside the frame and the clip.
    PixelSpan visiblePart(const SDL_Rect& box) const;
    // Both take quads already in pixels of the current render target.
    bool copyQuad(const Vec2 (&pixels)[4], const Rect& srcPixels, Color4B color, SDL_Texture* texture);
    void renderQuad(const Vec2 (&pixels)[4], const Vec2 (&uv)[4], Color4B color, SDL_Texture* texture);
    bool composeTiles(const Texture& texture, const std::vector<TextureTile>& tiles, const Transform& toWorld,
                      TileCache& cache);
    Ptr<Texture> renderTiles(SDL_Texture* source, const Texture& texture, const std::vector<ComposedTile>& tiles, int w,
                             int h, bool& opaque);
    bool isFullyOpaque(int w, int h);
    void applyClip();

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_frameSurface = nullptr;
    Transform m_toFrame;
    float m_pixelsPerPoint = 1.f;
    std::vector<ClipRect> m_clips;
    size_t m_drawCalls = 0;
};

}  // namespace pf
