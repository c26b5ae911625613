// An RGBA picture in floating point, premultiplied, origin at the top left
// with y growing downwards (the way PNG rows are stored). Shapes are painted
// from signed distance functions, so every edge gets one pixel of analytic
// anti-aliasing without supersampling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/diction-assets/Sdf.h"

struct SDL_Surface;

namespace assets {

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    float a = 1.f;
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

class Raster {
public:
    Raster() = default;
    Raster(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Paints `color` over the picture where `shape` is inside. `softness`
    // widens the edge ramp (in pixels) for shadows and glows.
    void fill(const Sdf& shape, Color color, float softness = 1.f);
    // Composites `top` over this picture with its top left corner at (x, y).
    void draw(const Raster& top, int x, int y, float opacity = 1.f);
    // Fills the whole picture with an opaque colour.
    void clear(Color color);
    // Box-filtered copy that fits in maxWidth x maxHeight (never enlarged).
    Raster scaledToFit(int maxWidth, int maxHeight) const;
    // True when some pixel has alpha above `threshold` (0..1).
    bool hasInk(float threshold = 0.01f) const;

    // Copies the pixels of an SDL surface (any format); null gives nothing.
    static Raster fromSurface(SDL_Surface* surface);
    // Writes a PNG through a temporary file and a rename, so an interrupted
    // run never leaves a truncated image. False with a message on stderr.
    bool savePng(const std::string& path) const;

private:
    struct Pixel {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void blend(int x, int y, const Pixel& src);
    Pixel average(int x0, int y0, int x1, int y1) const;

    int m_width = 0, m_height = 0;
    std::vector<Pixel> m_pixels;
};

}  // namespace assets
