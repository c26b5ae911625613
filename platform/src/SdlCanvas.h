// The canvas of both views: SDL_Renderer geometry for every primitive, so
// rotation, mirroring and non-uniform scale all go through one path.
#pragma once

#include <vector>

#include "Canvas.h"

struct SDL_Renderer;

namespace pf {

class View;

class SdlCanvas final : public Canvas {
public:
    SdlCanvas() = default;
    void setRenderer(SDL_Renderer* renderer) { m_renderer = renderer; }
    // Takes the world-to-frame mapping from the view; call at each frame start.
    void beginFrame(const View& view);

    void drawTexture(const Texture& texture, const Rect& srcPixels, const Transform& toWorld,
                     const Rect& destPoints, Color4B modulate) override;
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
    void drawQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color4B color, const Texture* texture);
    void applyClip();

    SDL_Renderer* m_renderer = nullptr;
    Transform m_toFrame;
    float m_pixelsPerPoint = 1.f;
    std::vector<ClipRect> m_clips;
    size_t m_drawCalls = 0;
};

}  // namespace pf
