#include "SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include <SDL.h>

#include "Texture.h"
#include "platform/Director.h"

namespace pf {

namespace {

SDL_Color toSdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// v / 255, truncated, for v below 65536, without the division.
inline unsigned div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

uint8_t toByte(float channel) { return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f)); }

// The corners (world) and texture coordinates of a texture rectangle drawn
// over a node rectangle. False for an empty texture.
bool texturedQuad(const Texture& texture, const Rect& srcPixels, const Transform& toWorld, const Rect& destPoints,
                  Vec2 (&corners)[4], Vec2 (&uv)[4]) {
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    if (tw <= 0 || th <= 0) return false;
    float u0 = srcPixels.getMinX() / tw, u1 = srcPixels.getMaxX() / tw;
    float v0 = srcPixels.getMinY() / th, v1 = srcPixels.getMaxY() / th;
    // Node space has y up, images y down: the bottom edge of the quad takes
    // the bottom row of the source rectangle.
    corners[0] = toWorld.apply({destPoints.getMinX(), destPoints.getMinY()});
    corners[1] = toWorld.apply({destPoints.getMaxX(), destPoints.getMinY()});
    corners[2] = toWorld.apply({destPoints.getMaxX(), destPoints.getMaxY()});
    corners[3] = toWorld.apply({destPoints.getMinX(), destPoints.getMaxY()});
    uv[0] = {u0, v1};
    uv[1] = {u1, v1};
    uv[2] = {u1, v0};
    uv[3] = {u0, v0};
    return true;
}

// The largest composed image, per side; a larger tiled area is drawn tile by
// tile (it would cost more memory than it saves time).
constexpr int MAX_COMPOSED_PIXELS = 4096;

constexpr float ALIGN_TOLERANCE = 0.01f;  // frame pixels

// Edge 0-1 (the bottom edge in node space) horizontal and edge 0-3 vertical
// on the frame: the node is scaled, perhaps mirrored, but neither turned nor
// skewed, so its image can be blitted.
bool isAxisAligned(const Vec2 (&p)[4]) {
    return std::fabs(p[0].y - p[1].y) <= ALIGN_TOLERANCE && std::fabs(p[0].x - p[3].x) <= ALIGN_TOLERANCE;
}

// An upright quad keeps its corners' order on the frame (no turn, no mirror).
bool isUpright(const Vec2 (&p)[4]) { return isAxisAligned(p) && p[1].x > p[0].x && p[3].y < p[0].y; }

// A pixel boundary: floor(v + 0.5) rather than lround, so moving a quad by
// whole pixels moves its box by as many (lround breaks ties away from zero).
float snap(float v) { return std::floor(v + 0.5f); }

// The frame pixels an axis-aligned quad covers, as the triangle rasteriser
// fills them: those whose centres lie inside. Each edge goes to the nearest
// pixel boundary, so quads that meet on a sub-pixel edge still meet, without
// seam or overlap. NOTE: the software renderer truncates float rectangles
// (position and size apart), which would open such seams: hence whole pixels.
SDL_FRect pixelBox(const Vec2 (&p)[4]) {
    float x0 = snap(std::min(p[0].x, p[2].x)), x1 = snap(std::max(p[0].x, p[2].x));
    float y0 = snap(std::min(p[0].y, p[2].y)), y1 = snap(std::max(p[0].y, p[2].y));
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

// The source rectangle in whole texels; false when it has fractions, which a
// blit cannot sample.
bool wholeTexels(const Rect& src, SDL_Rect& rect) {
    float x = std::round(src.getMinX()), y = std::round(src.getMinY());
    float w = std::round(src.size.width), h = std::round(src.size.height);
    if (std::fabs(x - src.getMinX()) > 1e-3f || std::fabs(y - src.getMinY()) > 1e-3f ||
        std::fabs(w - src.size.width) > 1e-3f || std::fabs(h - src.size.height) > 1e-3f || w <= 0 || h <= 0) {
        return false;
    }
    rect = SDL_Rect{int(x), int(y), int(w), int(h)};
    return true;
}

}  // namespace

// One tile as it lands on the composed image: its quad in the image's pixels
// and its texture coordinates.
struct ComposedTile {
    Vec2 pixels[4];
    Vec2 uv[4];
    Rect src;  // texels, for the blit
    bool operator==(const ComposedTile& other) const {
        return std::equal(std::begin(pixels), std::end(pixels), std::begin(other.pixels)) &&
               std::equal(std::begin(uv), std::end(uv), std::begin(other.uv)) && src == other.src;
    }
};

// What a composed image was drawn from. Any difference in the source, the
// filtering or the placement of a tile in pixels (a new rectangle, scale or
// sub-pixel offset) makes the image stale.
class TileCache {
public:
    SDL_Renderer* renderer = nullptr;
    const Texture* source = nullptr;
    bool linear = true;
    int x = 0, y = 0;  // frame pixel of the image's top left corner
    std::vector<ComposedTile> tiles;
    Ptr<Texture> image;
    bool opaque = false;  // every pixel of the image covered by an opaque texel
};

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

bool SdlCanvas::canDraw(uint8_t alpha) const {
    if (!m_renderer || alpha == 0) return false;
    return m_clips.empty() || (m_clips.back().w > 0 && m_clips.back().h > 0);
}

void SdlCanvas::drawTexturedQuad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], const Rect& srcPixels, Color4B color,
                                 const Texture& texture) {
    if (!canDraw(color.a)) return;
    Vec2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = m_toFrame.apply(corners[i]);
    // Before the renderer's copy of the image is made: a label drawn only
    // here (its text changes every frame while a search runs) needs none.
    if (copyIntoFrame(pixels, srcPixels, color, texture)) {
        ++m_drawCalls;
        return;
    }
    SDL_Texture* sdlTexture = texture.textureFor(m_renderer);
    if (!sdlTexture) return;
    // A fully opaque image at full opacity replaces what is under it: the
    // software renderer copies it instead of blending every pixel.
    texture.setBlended(!(texture.isOpaque() && color.a == 255));
    if (!copyQuad(pixels, srcPixels, color, sdlTexture)) {
        // The vertices carry the modulation; the texture's own must not add to it.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
        renderQuad(pixels, uv, color, sdlTexture);
    }
    ++m_drawCalls;
}

void SdlCanvas::fillQuad(const Vec2 (&corners)[4], Color4B color) {
    if (!canDraw(color.a)) return;
    Vec2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = m_toFrame.apply(corners[i]);
    // Any axis-aligned rectangle fills alike, turned by a right angle or not.
    bool aligned = isAxisAligned(pixels) || (std::fabs(pixels[0].x - pixels[1].x) <= ALIGN_TOLERANCE &&
                                             std::fabs(pixels[0].y - pixels[3].y) <= ALIGN_TOLERANCE);
    if (aligned) {
        SDL_FRect box = pixelBox(pixels);
        // NOTE: the software renderer widens an empty rectangle to one pixel;
        // one that covers no pixel centre is not drawn at all.
        if (box.w > 0 && box.h > 0) {
            // An opaque colour is a plain fill; the software renderer would
            // blend it pixel by pixel in the views' blend mode.
            if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            if (color.a == 255 || !blendIntoFrame(box, color)) {
                SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
                SDL_RenderFillRectF(m_renderer, &box);
            }
            if (color.a == 255) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        }
    } else {
        const Vec2 uv[4] = {};
        renderQuad(pixels, uv, color, nullptr);
    }
    ++m_drawCalls;
}

// NOTE: the software renderer blends a colour into a surface whose channels
// are not in its few favoured orders (the headless frame's RGBA bytes among
// them) one pixel at a time through the format's shifts and masks: a shade
// over the whole frame took 1.6 ms, more than the rest of the frame. This
// gives the same bytes (its formula in integers: the colour premultiplied
// once, every channel scaled by 255 - alpha and divided by 255, truncating)
// in a loop the compiler vectorises.
bool SdlCanvas::blendIntoFrame(const SDL_FRect& box, Color4B color) {
    if (!frameWritable()) return false;
    const SDL_PixelFormat* format = m_frameSurface->format;
    const PixelSpan visible = visiblePart(SDL_Rect{int(box.x), int(box.y), int(box.w), int(box.h)});
    const int x0 = visible.x0, y0 = visible.y0, x1 = visible.x1, y1 = visible.y1;
    SDL_Surface* frame = m_frameSurface;
    // What was queued before lands first.
    SDL_RenderFlush(m_renderer);
    if (x0 >= x1 || y0 >= y1) return true;
    const unsigned alpha = color.a, keep = 255 - alpha;
    const Uint32 added = SDL_MapRGBA(format, Uint8(color.r * alpha / 255), Uint8(color.g * alpha / 255),
                                     Uint8(color.b * alpha / 255), Uint8(alpha));
    Uint8 add[4];
    std::memcpy(add, &added, sizeof add);
    const size_t bytes = size_t(x1 - x0) * 4;
    for (int y = y0; y < y1; ++y) {
        Uint8* row = static_cast<Uint8*>(frame->pixels) + size_t(y) * size_t(frame->pitch) + size_t(x0) * 4;
        for (size_t i = 0; i < bytes; i += 4) {
            for (size_t k = 0; k < 4; ++k) row[i + k] = Uint8(div255(row[i + k] * keep) + add[k]);
        }
    }
    return true;
}

bool SdlCanvas::frameWritable() const {
    SDL_Surface* frame = m_frameSurface;
    return frame && frame->pixels && !SDL_MUSTLOCK(frame) && frame->format->format == SDL_PIXELFORMAT_RGBA32 &&
           SDL_GetRenderTarget(m_renderer) == nullptr;
}

SdlCanvas::PixelSpan SdlCanvas::visiblePart(const SDL_Rect& box) const {
    PixelSpan span{std::max(0, box.x), std::max(0, box.y), std::min(m_frameSurface->w, box.x + box.w),
                   std::min(m_frameSurface->h, box.y + box.h)};
    if (!m_clips.empty()) {
        const ClipRect& clip = m_clips.back();
        span.x0 = std::max(span.x0, clip.x);
        span.y0 = std::max(span.y0, clip.y);
        span.x1 = std::min(span.x1, clip.x + clip.w);
        span.y1 = std::min(span.y1, clip.y + clip.h);
    }
    return span;
}

// NOTE: the software renderer draws into the headless frame (RGBA bytes)
// through slow general paths: an image tinted or faded (every label: its
// text is rendered white and tinted when drawn) goes through the generic
// per-pixel blit at some 7 ns a pixel, and a scaled image (every sprite drawn
// at another size than its file) is stretched into a fresh intermediate
// image on every draw. Together they were most of a frame. The canvas does
// the same steps itself where it can: the stretched image is kept with the
// texture, and the tinted copy uses the generic blit's integer formula. The
// bytes stay the same (SoftwareCanvasTest compares them with the renderer's).
bool SdlCanvas::copyIntoFrame(const Vec2 (&pixels)[4], const Rect& srcPixels, Color4B color, const Texture& texture) {
    const SDL_Surface* image = texture.surface();
    if (!frameWritable() || !image || !image->pixels || image->format->format != SDL_PIXELFORMAT_RGBA32 ||
        !isUpright(pixels)) {
        return false;
    }
    SDL_Rect src;
    if (!wholeTexels(srcPixels, src)) return false;
    if (src.x < 0 || src.y < 0 || src.x + src.w > image->w || src.y + src.h > image->h) return false;
    const SDL_FRect fbox = pixelBox(pixels);
    const SDL_Rect box{int(fbox.x), int(fbox.y), int(fbox.w), int(fbox.h)};
    if (box.w <= 0 || box.h <= 0) return false;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
    const bool blend = !(texture.isOpaque() && color.a == 255);
    if (box.w == src.w && box.h == src.h) {
        // Untinted, the renderer's copy is fast.
        if (!tinted) return false;
        SDL_RenderFlush(m_renderer);  // what was queued before lands first
        copyTinted(*image, src, box, color, blend);
        return true;
    }
    // The renderer scales a cut image from a proportionally cut source, so
    // only an image wholly on the frame and inside the clip is stretched here.
    const PixelSpan visible = visiblePart(box);
    if (!texture.isLinearFiltering() || visible.x0 != box.x || visible.y0 != box.y || visible.x1 != box.x + box.w ||
        visible.y1 != box.y + box.h) {
        return false;
    }
    SDL_Surface* stretched = texture.stretched(src.x, src.y, src.w, src.h, box.w, box.h);
    if (!stretched) return false;
    SDL_RenderFlush(m_renderer);
    if (tinted) {
        copyTinted(*stretched, SDL_Rect{0, 0, box.w, box.h}, box, color, blend);
        return true;
    }
    SDL_SetSurfaceColorMod(stretched, 255, 255, 255);
    SDL_SetSurfaceAlphaMod(stretched, 255);
    SDL_SetSurfaceBlendMode(stretched, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The renderer leaves its own clip on the frame; the image is inside it.
    SDL_Rect clip;
    SDL_GetClipRect(m_frameSurface, &clip);
    SDL_SetClipRect(m_frameSurface, nullptr);
    SDL_Rect dest = box;
    SDL_BlitSurface(stretched, nullptr, m_frameSurface, &dest);
    SDL_SetClipRect(m_frameSurface, &clip);
    return true;
}

// Texel times tint over 255, the colour premultiplied by its alpha, then
// blended over the frame pixel (or not, for an opaque image at full
// opacity): the generic blit's formula in integers.
void SdlCanvas::copyTinted(const SDL_Surface& image, const SDL_Rect& src, const SDL_Rect& box, Color4B color,
                           bool blend) {
    const PixelSpan visible = visiblePart(box);
    if (visible.x0 >= visible.x1 || visible.y0 >= visible.y1) return;
    const unsigned mr = color.r, mg = color.g, mb = color.b, ma = color.a;
    // The texel's alpha once faded, for each texel alpha.
    Uint8 faded[256];
    for (unsigned t = 0; t < 256; ++t) faded[t] = Uint8(div255(t * ma));
    const size_t count = size_t(visible.x1 - visible.x0);
    for (int y = visible.y0; y < visible.y1; ++y) {
        const Uint8* in = static_cast<const Uint8*>(image.pixels) + size_t(src.y + y - box.y) * size_t(image.pitch) +
                          size_t(src.x + visible.x0 - box.x) * 4;
        Uint8* out = static_cast<Uint8*>(m_frameSurface->pixels) + size_t(y) * size_t(m_frameSurface->pitch) +
                     size_t(visible.x0) * 4;
        for (size_t i = 0; i < count; ++i, in += 4, out += 4) {
            const unsigned a = faded[in[3]];
            // Blended, a transparent texel leaves the pixel as it is: most of
            // a line of text.
            if (blend && a == 0) continue;
            unsigned r = div255(in[0] * mr), g = div255(in[1] * mg), b = div255(in[2] * mb);
            if (blend) {
                // Premultiplied; at full alpha this changes nothing.
                r = div255(r * a);
                g = div255(g * a);
                b = div255(b * a);
                const unsigned keep = 255 - a;
                out[0] = Uint8(r + div255(keep * out[0]));
                out[1] = Uint8(g + div255(keep * out[1]));
                out[2] = Uint8(b + div255(keep * out[2]));
                out[3] = Uint8(a + div255(keep * out[3]));
            } else {
                out[0] = Uint8(r);
                out[1] = Uint8(g);
                out[2] = Uint8(b);
                out[3] = Uint8(a);
            }
        }
    }
}

// A blit for a quad that is neither turned nor skewed (the software renderer
// rasterises geometry as triangles, several times slower). Mirroring is a
// flip of the copy. False when the quad must go as geometry.
bool SdlCanvas::copyQuad(const Vec2 (&pixels)[4], const Rect& srcPixels, Color4B color, SDL_Texture* texture) {
    SDL_Rect src;
    if (!isAxisAligned(pixels) || !wholeTexels(srcPixels, src)) return false;
    SDL_FRect dest = pixelBox(pixels);
    if (dest.w <= 0 || dest.h <= 0) return true;  // covers no pixel centre
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // Corner 0 takes the bottom left texel: upright, it lies left of corner 1
    // and below corner 3 on the frame (y down).
    int flip = SDL_FLIP_NONE;
    if (pixels[1].x < pixels[0].x) flip |= SDL_FLIP_HORIZONTAL;
    if (pixels[3].y > pixels[0].y) flip |= SDL_FLIP_VERTICAL;
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(m_renderer, texture, &src, &dest);
    } else {
        SDL_RenderCopyExF(m_renderer, texture, &src, &dest, 0.0, nullptr, SDL_RendererFlip(flip));
    }
    return true;
}

void SdlCanvas::renderQuad(const Vec2 (&pixels)[4], const Vec2 (&uv)[4], Color4B color, SDL_Texture* texture) {
    SDL_Vertex vertices[5];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = SDL_FPoint{pixels[i].x, pixels[i].y};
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
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
    } else {
        vertices[4].position = SDL_FPoint{(vertices[0].position.x + vertices[2].position.x) / 2,
                                          (vertices[0].position.y + vertices[2].position.y) / 2};
        vertices[4].color = toSdl(color);
        vertices[4].tex_coord = SDL_FPoint{(uv[0].x + uv[2].x) / 2, (uv[0].y + uv[2].y) / 2};
        static const int fan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        SDL_RenderGeometry(m_renderer, texture, vertices, 5, fan, 12);
    }
}

void SdlCanvas::drawTexture(const Texture& texture, const Rect& srcPixels, const Transform& toWorld,
                            const Rect& destPoints, Color4B modulate) {
    Vec2 corners[4], uv[4];
    if (!texturedQuad(texture, srcPixels, toWorld, destPoints, corners, uv)) return;
    drawTexturedQuad(corners, uv, srcPixels, modulate, texture);
}

// The image is drawn with the tiles' own quads shifted by whole pixels, so
// every texel lands as it would on the frame (both are blits onto the same
// whole-pixel boxes). NOTE: a tile cut by the frame edge or a clip is drawn
// whole into the image and cut when the image is copied.
void SdlCanvas::drawTiles(const Texture& texture, const std::vector<TextureTile>& tiles, const Transform& toWorld,
                          Color4B modulate, std::shared_ptr<TileCache>& cache) {
    if (!canDraw(modulate.a) || tiles.empty()) return;
    if (!cache) cache = std::make_shared<TileCache>();
    SDL_Texture* image = composeTiles(texture, tiles, toWorld, *cache) ? cache->image->textureFor(m_renderer) : nullptr;
    if (!image) {
        cache->image = nullptr;
        Canvas::drawTiles(texture, tiles, toWorld, modulate, cache);
        return;
    }
    cache->image->setBlended(!(cache->opaque && modulate.a == 255));
    // NOTE: a plain copy, not geometry: the software renderer rasterises
    // geometry as triangles, while a copy at one texel per pixel is a blit.
    SDL_SetTextureColorMod(image, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(image, modulate.a);
    SDL_Rect dest{cache->x, cache->y, cache->image->getPixelsWide(), cache->image->getPixelsHigh()};
    SDL_RenderCopy(m_renderer, image, nullptr, &dest);
    ++m_drawCalls;
}

// Places the tiles on frame pixels and (re)draws the cached image when the
// placement differs from the one it was drawn with. False when the tiles must
// be drawn one by one: a turned or mirrored sprite, an oversized area, or no
// render targets. FIXME: nearest filtering is drawn tile by tile too; the
// composed image has been compared pixel for pixel only with linear filtering.
bool SdlCanvas::composeTiles(const Texture& texture, const std::vector<TextureTile>& tiles, const Transform& toWorld,
                             TileCache& cache) {
    if (!texture.isLinearFiltering() || !SDL_RenderTargetSupported(m_renderer)) return false;
    SDL_Texture* source = texture.textureFor(m_renderer);
    if (!source) return false;
    std::vector<ComposedTile> placed(tiles.size());
    Vec2 low(1e30f, 1e30f), high(-1e30f, -1e30f);
    for (size_t i = 0; i < tiles.size(); ++i) {
        Vec2 corners[4];
        if (!texturedQuad(texture, tiles[i].srcPixels, toWorld, tiles[i].destPoints, corners, placed[i].uv)) {
            return false;
        }
        placed[i].src = tiles[i].srcPixels;
        for (int k = 0; k < 4; ++k) placed[i].pixels[k] = m_toFrame.apply(corners[k]);
        if (!isUpright(placed[i].pixels)) return false;
        for (const Vec2& p : placed[i].pixels) {
            low = Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
    int x = int(std::floor(low.x)), y = int(std::floor(low.y));
    int w = int(std::ceil(high.x)) - x, h = int(std::ceil(high.y)) - y;
    if (w <= 0 || h <= 0 || w > MAX_COMPOSED_PIXELS || h > MAX_COMPOSED_PIXELS) return false;
    for (ComposedTile& tile : placed) {
        for (Vec2& p : tile.pixels) p = Vec2(p.x - float(x), p.y - float(y));
    }
    cache.x = x;
    cache.y = y;
    // Moving by whole pixels keeps the image: only the placement within it counts.
    bool fresh = cache.image && cache.image->textureFor(m_renderer) && cache.renderer == m_renderer &&
                 cache.source == &texture && cache.linear == texture.isLinearFiltering() && cache.tiles == placed;
    if (fresh) return true;
    cache.image = renderTiles(source, texture, placed, w, h, cache.opaque);
    cache.renderer = m_renderer;
    cache.source = &texture;
    cache.linear = texture.isLinearFiltering();
    cache.tiles = std::move(placed);
    return cache.image != nullptr;
}

Ptr<Texture> SdlCanvas::renderTiles(SDL_Texture* source, const Texture& texture, const std::vector<ComposedTile>& tiles,
                                    int w, int h, bool& opaque) {
    // In the source's own format the image stores the texels unconverted.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    Ptr<Texture> image = Texture::createTarget(m_renderer, format, w, h);
    if (!image) return nullptr;
    SDL_Texture* frameTarget = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, image->textureFor(m_renderer)) != 0) return nullptr;
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(m_renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    // Tiles do not overlap: copying them unblended gives the texels as they
    // are, and the image is blended once when it is drawn.
    texture.setBlended(false);
    const Color4B white(255, 255, 255, 255);
    for (const ComposedTile& tile : tiles) {
        if (!copyQuad(tile.pixels, tile.src, white, source)) {
            SDL_SetTextureColorMod(source, 255, 255, 255);
            SDL_SetTextureAlphaMod(source, 255);
            renderQuad(tile.pixels, tile.uv, white, source);
        }
    }
    opaque = texture.isOpaque() && isFullyOpaque(w, h);
    SDL_SetRenderTarget(m_renderer, frameTarget);
    SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
    applyClip();
    return image;
}

// Whether every pixel of the current render target has full alpha; tiles
// that do not meet on whole pixels leave transparent seams.
bool SdlCanvas::isFullyOpaque(int w, int h) {
    std::vector<Uint8> pixels(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) return false;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) return false;
    }
    return true;
}

void SdlCanvas::drawSolidRect(const Transform& toWorld, const Rect& destPoints, Color4B color) {
    const Vec2 corners[4] = {toWorld.apply({destPoints.getMinX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMinY()}),
                             toWorld.apply({destPoints.getMaxX(), destPoints.getMaxY()}),
                             toWorld.apply({destPoints.getMinX(), destPoints.getMaxY()})};
    fillQuad(corners, color);
}

void SdlCanvas::drawLine(const Transform& toWorld, Vec2 from, Vec2 to, float widthPoints, Color4F color) {
    Vec2 d = to - from;
    float length = d.length();
    if (length <= 0.f || widthPoints <= 0.f) return;
    Vec2 n = Vec2(-d.y, d.x) * (widthPoints / 2 / length);
    Vec2 corners[4] = {toWorld.apply(from - n), toWorld.apply(to - n), toWorld.apply(to + n), toWorld.apply(from + n)};
    // NOTE: the quad is filled without smoothing, so a line under a pixel
    // wide can miss every pixel centre and vanish (the frames of the page
    // arrows in a 700x500 window lost their sides). It is drawn a pixel wide
    // instead; upright or across, over the pixels nearest to it, whose
    // centres then lie well inside.
    Vec2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = m_toFrame.apply(corners[i]);
    const float wide = (pixels[3] - pixels[0]).length();
    if (wide > 0.f && wide < 1.f) {
        const bool upright = std::fabs(pixels[0].x - pixels[1].x) <= ALIGN_TOLERANCE;
        const bool across = std::fabs(pixels[0].y - pixels[1].y) <= ALIGN_TOLERANCE;
        if (upright || across) {
            float centre = 0;
            for (const Vec2& p : pixels) centre += (upright ? p.x : p.y) / 4;
            const float low = std::floor(centre);
            for (Vec2& p : pixels) {
                const bool lowSide = (upright ? p.x : p.y) < centre;
                (upright ? p.x : p.y) = lowSide ? low : low + 1;
            }
        } else {
            const Vec2 grow = (pixels[3] - pixels[0]) * ((1.f / wide - 1.f) / 2);
            pixels[0] = pixels[0] - grow;
            pixels[1] = pixels[1] - grow;
            pixels[2] = pixels[2] + grow;
            pixels[3] = pixels[3] + grow;
        }
        const Transform toWorldFromFrame = m_toFrame.inverse();
        for (int i = 0; i < 4; ++i) corners[i] = toWorldFromFrame.apply(pixels[i]);
    }
    fillQuad(corners, Color4B(toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)));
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
    // canDraw refuses drawing under an empty clip instead.
    const ClipRect& c = m_clips.back();
    SDL_Rect rect{c.x, c.y, std::max(1, c.w), std::max(1, c.h)};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

}  // namespace pf
