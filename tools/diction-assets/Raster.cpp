#include "tools/diction-assets/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

namespace assets {

Raster::Raster(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(size_t(m_width) * size_t(m_height)) {}

void Raster::blend(int x, int y, const Pixel& src) {
    Pixel& dst = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
    float keep = 1.f - src.a;
    dst.r = src.r + dst.r * keep;
    dst.g = src.g + dst.g * keep;
    dst.b = src.b + dst.b * keep;
    dst.a = src.a + dst.a * keep;
}

void Raster::fill(const Sdf& shape, Color color, float softness) {
    softness = std::max(softness, 1e-3f);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float distance = shape(float(x) + 0.5f, float(y) + 0.5f);
            float coverage = std::clamp(0.5f - distance / softness, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            float a = coverage * color.a;
            blend(x, y, {a * float(color.r) / 255.f, a * float(color.g) / 255.f, a * float(color.b) / 255.f, a});
        }
    }
}

void Raster::draw(const Raster& top, int x0, int y0, float opacity) {
    for (int y = std::max(0, -y0); y < top.m_height && y + y0 < m_height; ++y) {
        for (int x = std::max(0, -x0); x < top.m_width && x + x0 < m_width; ++x) {
            Pixel p = top.m_pixels[size_t(y) * size_t(top.m_width) + size_t(x)];
            if (p.a <= 0.f) continue;
            blend(x + x0, y + y0, {p.r * opacity, p.g * opacity, p.b * opacity, p.a * opacity});
        }
    }
}

void Raster::clear(Color color) {
    Pixel p{float(color.r) / 255.f, float(color.g) / 255.f, float(color.b) / 255.f, 1.f};
    std::fill(m_pixels.begin(), m_pixels.end(), p);
}

Raster::Pixel Raster::average(int x0, int y0, int x1, int y1) const {
    Pixel sum;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
            sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
            ++count;
        }
    }
    if (count > 0) sum = {sum.r / float(count), sum.g / float(count), sum.b / float(count), sum.a / float(count)};
    return sum;
}

Raster Raster::scaledToFit(int maxWidth, int maxHeight) const {
    float factor =
        std::min({1.f, float(maxWidth) / float(std::max(m_width, 1)), float(maxHeight) / float(std::max(m_height, 1))});
    Raster out(std::max(1, int(std::lround(float(m_width) * factor))),
               std::max(1, int(std::lround(float(m_height) * factor))));
    for (int y = 0; y < out.m_height; ++y) {
        int sy0 = y * m_height / out.m_height, sy1 = std::max(sy0 + 1, (y + 1) * m_height / out.m_height);
        for (int x = 0; x < out.m_width; ++x) {
            int sx0 = x * m_width / out.m_width, sx1 = std::max(sx0 + 1, (x + 1) * m_width / out.m_width);
            out.m_pixels[size_t(y) * size_t(out.m_width) + size_t(x)] = average(sx0, sy0, sx1, sy1);
        }
    }
    return out;
}

bool Raster::hasInk(float threshold) const {
    return std::any_of(m_pixels.begin(), m_pixels.end(), [threshold](const Pixel& p) { return p.a > threshold; });
}

Raster Raster::fromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    Raster out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* px = row + 4 * x;
            float a = float(px[3]) / 255.f;
            out.m_pixels[size_t(y) * size_t(out.m_width) + size_t(x)] = {
                a * float(px[0]) / 255.f, a * float(px[1]) / 255.f, a * float(px[2]) / 255.f, a};
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

namespace {

uint8_t toByte(float value) { return uint8_t(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); }

}  // namespace

bool Raster::savePng(const std::string& path) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "diction-assets: cannot make a %dx%d surface: %s\n", m_width, m_height, SDL_GetError());
        return false;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < m_width; ++x) {
            const Pixel& p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
            float a = p.a > 0.f ? p.a : 1.f;  // un-premultiply; fully clear pixels stay black
            uint8_t* px = row + 4 * x;
            px[0] = toByte(p.r / a), px[1] = toByte(p.g / a), px[2] = toByte(p.b / a), px[3] = toByte(p.a);
        }
    }
    SDL_UnlockSurface(surface);
    std::string temporary = path + ".tmp";
    bool saved = IMG_SavePNG(surface, temporary.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "diction-assets: cannot write %s: %s\n", path.c_str(), SDL_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace assets
