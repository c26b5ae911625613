// A backend image: RGBA pixels in memory (an SDL surface) from which each
// renderer makes its own SDL texture on first use. Keeping the pixels lets one
// image serve a window and a headless view, and lets tests read texels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace pf {

class Texture {
public:
    // Takes ownership of the surface (converted to RGBA32). Nothing for null.
    static Ptr<Texture> fromSurface(SDL_Surface* surface);
    // A solid white 1x1 texture (blank sprites).
    static Ptr<Texture> white();
    // Loads through the cache: the file is looked up with
    // FileUtils::fullPathForFilename; a failed load is logged and gives nothing.
    static Ptr<Texture> load(const std::string& file);
    // Drops every cached image (tests).
    static void clearCache();
    // A render target that lives on one renderer only, in `format` (an SDL
    // pixel format). It has no pixels in memory: it is lost with its renderer
    // (textureFor then gives nothing) and must be drawn again.
    static Ptr<Texture> createTarget(SDL_Renderer* renderer, uint32_t format, int width, int height);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getPixelSize() const { return Size(float(m_width), float(m_height)); }
    SDL_Surface* surface() const { return m_surface; }
    // True when every pixel has full alpha: drawn at full opacity such an
    // image needs no blending, which the software renderer copies far faster.
    bool isOpaque() const { return m_opaque; }
    // The renderer's copy, made on first use; a new renderer replaces it.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    // Switches the renderer's copy between alpha blending and plain copying.
    void setBlended(bool blended) const;
    // Destroys every copy made for this renderer. A view calls it before it
    // destroys its renderer, so no texture keeps a dangling copy (a new
    // renderer may well get the same address).
    static void releaseRenderer(SDL_Renderer* renderer);
    // The texel rectangle (x, y, w, h) stretched to width x height with
    // linear filtering, as the software renderer stretches it, made on first
    // use and kept (a few sizes; the oldest goes). Nothing for a render
    // target or when it cannot be made.
    SDL_Surface* stretched(int x, int y, int w, int h, int width, int height) const;
    void setLinearFiltering(bool linear) const { m_linear = linear; }
    bool isLinearFiltering() const { return m_linear; }

private:
    Texture() = default;
    SDL_Surface* m_surface = nullptr;
    int m_width = 0, m_height = 0;
    bool m_opaque = false;
    mutable SDL_Renderer* m_renderer = nullptr;
    mutable SDL_Texture* m_texture = nullptr;
    mutable bool m_linear = true;
    mutable bool m_appliedLinear = true;
    mutable bool m_blended = true;  // the blend mode last given to m_texture
    struct Stretched {
        int x, y, w, h, width, height;
        SDL_Surface* surface;
    };
    mutable std::vector<Stretched> m_stretched;  // newest last
};

}  // namespace pf
