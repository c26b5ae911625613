#include "SdlCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Texture.h"
#include "platform/Director.h"

namespace pf {

namespace {

SDL_Color toSdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

}  // namespace

void SdlCanvas::beginFrame(const View& view) {
    // The view owns the design-to-frame rule (policy, crop, flip); derive the
    // affine map from it once per frame instead of calling it per vertex.
    Vec2 origin = view.designToFrame(Vec2(0, 0));
    Vec2 ex = view.designToFrame(Vec2(1, 0)) - origin;
    Vec2 ey = view.designToFrame(Vec2(0, 1)) - origin;
    m_toFrame = Transform{ex.x, ex.y, ey.x, ey.y, origin.x, origin.y};
    m_pixelsPerPoint = std::max(std::fabs(ex.x), 1e-3f);
    m_clips.clear();
    m_drawCalls = 0;
    if (m_renderer) SDL_RenderSetClipRect(m_renderer, nullptr);
}

void SdlCanvas::drawQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color4B color, const Texture* texture) {
    if (!m_renderer || color.a == 0) return;
    if (!m_clips.empty() && (m_clips.back().w <= 0 || m_clips.back().h <= 0)) return;
    SDL_Texture* sdlTexture = texture ? texture->textureFor(m_renderer) : nullptr;
    if (texture && !sdlTexture) return;
    SDL_Vertex vertices[5];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m_toFrame.apply(corners[i]);
        vertices[i].position = SDL_FPoint{p.x, p.y};
        vertices[i].color = toSdl(color);
        vertices[i].tex_coord = SDL_FPoint{uv[i].x, uv[i].y};
    }
    // NOTE: SDL takes two triangles that cover a screen-aligned rectangle for
    // a plain copy and loses the texture's orientation; a quad turned by 90
    // or 270 degrees then shows the wrong texels. Such quads (edge 0-1 not
    // horizontal) go as a fan around their centre, which SDL draws as is.
    bool turned = std::fabs(vertices[0].position.y - vertices[1].position.y) > 0.01f;
    if (!turned || !texture) {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(m_renderer, sdlTexture, vertices, 4, indices, 6);
    } else {
        vertices[4].position = SDL_FPoint{(vertices[0].position.x + vertices[2].position.x) / 2,
                                          (vertices[0].position.y + vertices[2].position.y) / 2};
        vertices[4].color = toSdl(color);
        vertices[4].tex_coord = SDL_FPoint{(uv[0].x + uv[2].x) / 2, (uv[0].y + uv[2].y) / 2};
        static const int fan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(m_renderer, sdlTexture, vertices, 5, fan, 12);
    }
    ++m_drawCalls;
}

void SdlCanvas::drawTexture(const Texture& texture, const Rect& srcPixels, const Transform& toWorld,
                            const Rect& destPoints, Color4B modulate) {
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    float u0 = srcPixels.getMinX() / tw, u1 = srcPixels.getMaxX() / tw;
    float v0 = srcPixels.getMinY() / th, v1 = srcPixels.getMaxY() / th;
    // Node space has y up, images y down: the bottom edge of the quad takes
    // the bottom row of the source rectangle.
    const Vec2 corners[4] = {toWorld.apply({destPoints.getMinX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMaxY()}),
                             toWorld.apply({destPoints.getMinX(), destPoints.getMaxY()})};
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    drawQuad(corners, uv, modulate, &texture);
}

void SdlCanvas::drawSolidRect(const Transform& toWorld, const Rect& destPoints, Color4B color) {
    const Vec2 corners[4] = {toWorld.apply({destPoints.getMinX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMaxY()}),
                             toWorld.apply({destPoints.getMinX(), destPoints.getMaxY()})};
    const Vec2 uv[4] = {};
    drawQuad(corners, uv, color, nullptr);
}

void SdlCanvas::drawLine(const Transform& toWorld, Vec2 from, Vec2 to, float widthPoints, Color4F color) {
    Vec2 d = to - from;
    float length = d.length();
    if (length <= 0.f || widthPoints <= 0.f) return;
    Vec2 n = Vec2(-d.y, d.x) * (widthPoints / 2 / length);
    const Vec2 corners[4] = {toWorld.apply(from - n), toWorld.apply(to - n), toWorld.apply(to + n),
                             toWorld.apply(from + n)};
    const Vec2 uv[4] = {};
    drawQuad(corners, uv, Color4B(toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)), nullptr);
}

void SdlCanvas::pushClip(const Rect& worldRect) {
    Vec2 a = m_toFrame.apply(worldRect.origin);
    Vec2 b = m_toFrame.apply({worldRect.getMaxX(), worldRect.getMaxY()});
    int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
    if (!m_clips.empty()) {
        const ClipRect& outer = m_clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    m_clips.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void SdlCanvas::popClip() {
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

void SdlCanvas::applyClip() {
    if (!m_renderer) return;
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // NOTE: an empty rectangle would switch clipping off in some SDL versions;
    // drawQuad skips drawing under an empty clip instead.
    const ClipRect& c = m_clips.back();
    SDL_Rect rect{c.x, c.y, std::max(1, c.w), std::max(1, c.h)};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace pf
