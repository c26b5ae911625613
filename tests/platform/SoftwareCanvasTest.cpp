// The canvas on a software renderer: what it draws into the frame surface
// itself (translucent rectangles, tinted or faded images) must give the bytes
// the renderer's own drawing gives.
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/src/SdlCanvas.h"
#include "platform/src/Texture.h"

namespace {

constexpr int W = 37, H = 23;

// A frame surface with a software renderer on it and bytes of every value.
class Frame {
public:
    explicit Frame(unsigned seed) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_renderer) return;
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        std::mt19937 random(seed);
        for (int y = 0; y < H; ++y) {
            auto* row = static_cast<Uint8*>(m_surface->pixels) + y * m_surface->pitch;
            for (int x = 0; x < W * 4; ++x) row[x] = Uint8(random());
        }
    }
    ~Frame() {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool ready() const { return m_renderer != nullptr; }
    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Surface* surface() const { return m_surface; }
    std::vector<Uint8> bytes() {
        SDL_RenderFlush(m_renderer);
        std::vector<Uint8> out;
        for (int y = 0; y < H; ++y) {
            const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
            out.insert(out.end(), row, row + W * 4);
        }
        return out;
    }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// Without a frame surface the canvas leaves the fill to the renderer.
std::vector<Uint8> fill(bool own, unsigned seed, const pf::Rect& box, pf::Color4B color, const pf::Rect* clip) {
    Frame frame(seed);
    if (!frame.ready()) {
        ADD_FAILURE() << SDL_GetError();
        return {};
    }
    pf::SdlCanvas canvas;
    canvas.setRenderer(frame.renderer());
    if (own) canvas.setFrameSurface(frame.surface());
    // No view: world points are frame pixels.
    if (clip) canvas.pushClip(*clip);
    canvas.drawSolidRect(pf::Transform::IDENTITY, box, color);
    if (clip) canvas.popClip();
    return frame.bytes();
}

// An image of random texels (alpha 0 and 255 among them), or a fully opaque one.
pf::Ptr<pf::Texture> randomImage(int w, int h, bool opaque, unsigned seed) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w * 4; ++x) row[x] = Uint8(random());
        for (int x = 0; x < w; ++x) {
            if (opaque || x % 7 == 0) row[4 * x + 3] = 255;
            if (!opaque && x % 5 == 0) row[4 * x + 3] = 0;
        }
    }
    return pf::Texture::fromSurface(surface);
}

// The texel rectangle `src` drawn upright over `dest` (frame pixels, top left
// corner and size), linearly filtered.
std::vector<Uint8> copy(bool own, unsigned seed, const pf::Texture& image, const pf::Rect& src, const pf::Rect& dest,
                        pf::Color4B tint, const pf::Rect* clip) {
    Frame frame(seed);
    if (!frame.ready()) {
        ADD_FAILURE() << SDL_GetError();
        return {};
    }
    pf::SdlCanvas canvas;
    canvas.setRenderer(frame.renderer());
    if (own) canvas.setFrameSurface(frame.surface());
    // No view: world points are frame pixels (y down); the node's y grows
    // upwards, as in a scene, so that the image is upright.
    const pf::Transform toWorld{1, 0, 0, -1, 0, float(H)};
    if (clip) canvas.pushClip(*clip);  // world points are frame pixels
    image.setLinearFiltering(true);
    canvas.drawTexture(
        image, src, toWorld,
        pf::Rect(dest.origin.x, float(H) - dest.origin.y - dest.size.height, dest.size.width, dest.size.height), tint);
    if (clip) canvas.popClip();
    std::vector<Uint8> bytes = frame.bytes();
    pf::Texture::releaseRenderer(frame.renderer());
    return bytes;
}

// Bytes that differ between two frames, described by the first.
std::string firstDifference(const std::vector<Uint8>& actual, const std::vector<Uint8>& expected) {
    if (actual.size() != expected.size()) return "frames of different sizes";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i] && differing++ == 0) first = i;
    if (differing == 0) return {};
    return std::to_string(differing) + " bytes differ, first at byte " + std::to_string(first) + " (pixel " +
           std::to_string(first / 4 % W) + "," + std::to_string(first / 4 / W) + "): " + std::to_string(actual[first]) +
           " instead of " + std::to_string(expected[first]);
}

TEST(SoftwareCanvasTest, TintedFadedOrScaledImagesGiveTheRenderersBytes) {
    const pf::Ptr<pf::Texture> clear = randomImage(16, 9, false, 7), opaque = randomImage(16, 9, true, 8);
    ASSERT_TRUE(clear && opaque);
    const pf::Rect whole(0, 0, 16, 9), part(3, 2, 10, 5), clip(6, 3, 12, 6);
    const pf::Rect at(4, 3, 16, 9), grown(2, 1, 29, 17), shrunk(5, 4, 11, 6);
    const pf::Color4B plain(255, 255, 255, 255);
    struct Case {
        const char* what;
        const pf::Texture* image;
        pf::Rect src, dest;
        pf::Color4B tint;
        const pf::Rect* clip;
    };
    const Case cases[] = {
        {"grey text colour", clear.get(), whole, at, pf::Color4B(110, 110, 110, 255), nullptr},
        {"tinted and faded", clear.get(), whole, at, pf::Color4B(200, 30, 77, 129), nullptr},
        {"only faded", clear.get(), whole, at, pf::Color4B(255, 255, 255, 1), nullptr},
        {"opaque image tinted (not blended)", opaque.get(), whole, at, pf::Color4B(90, 255, 3, 255), nullptr},
        {"opaque image faded (blended)", opaque.get(), whole, at, pf::Color4B(255, 255, 255, 200), nullptr},
        {"part of the image", clear.get(), part, pf::Rect(20, 10, 10, 5), pf::Color4B(10, 220, 140, 240), nullptr},
        {"over the frame's edges", clear.get(), whole, pf::Rect(-5, 18, 16, 9), pf::Color4B(160, 161, 162, 163),
         nullptr},
        {"cut by a clip", clear.get(), whole, at, pf::Color4B(60, 70, 80, 90), &clip},
        {"untinted (the renderer's own copy)", clear.get(), whole, at, plain, nullptr},
        {"enlarged", clear.get(), whole, grown, plain, nullptr},
        {"reduced", clear.get(), whole, shrunk, plain, nullptr},
        {"opaque image enlarged (not blended)", opaque.get(), whole, grown, plain, nullptr},
        {"enlarged and tinted", clear.get(), whole, grown, pf::Color4B(33, 66, 99, 255), nullptr},
        {"part of the image reduced and faded", clear.get(), part, shrunk, pf::Color4B(255, 255, 255, 77), nullptr},
        {"scaled over the frame's edge (the renderer's own)", clear.get(), whole, pf::Rect(25, 10, 20, 11), plain,
         nullptr},
        {"scaled and cut by a clip (the renderer's own)", clear.get(), whole, grown, plain, &clip},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        ++seed;
        const std::vector<Uint8> expected = copy(false, seed, *c.image, c.src, c.dest, c.tint, c.clip);
        const std::vector<Uint8> actual = copy(true, seed, *c.image, c.src, c.dest, c.tint, c.clip);
        EXPECT_EQ(firstDifference(actual, expected), "") << c.what;
    }
}

// A texture keeps its stretched images by size: drawn at one size, another and
// the first again, each frame is as the renderer draws it.
TEST(SoftwareCanvasTest, AnImageDrawnAtSeveralSizesStaysRight) {
    const pf::Ptr<pf::Texture> image = randomImage(16, 9, false, 9);
    ASSERT_TRUE(image);
    const pf::Rect whole(0, 0, 16, 9);
    const pf::Rect sizes[] = {pf::Rect(2, 1, 29, 17), pf::Rect(5, 4, 11, 6),  pf::Rect(3, 3, 20, 12),
                              pf::Rect(1, 2, 17, 9),  pf::Rect(4, 1, 30, 20), pf::Rect(2, 1, 29, 17)};
    unsigned seed = 200;
    for (const pf::Rect& dest : sizes) {
        ++seed;
        const std::vector<Uint8> expected =
            copy(false, seed, *image, whole, dest, pf::Color4B(255, 255, 255, 255), nullptr);
        const std::vector<Uint8> actual =
            copy(true, seed, *image, whole, dest, pf::Color4B(255, 255, 255, 255), nullptr);
        EXPECT_EQ(firstDifference(actual, expected), "") << dest.size.width << "x" << dest.size.height;
    }
}

TEST(SoftwareCanvasTest, TranslucentFillGivesTheRenderersBytes) {
    const pf::Rect clip(5, 4, 20, 9);
    struct Case {
        const char* what;
        pf::Rect box;
        pf::Color4B color;
        const pf::Rect* clip;
    };
    const Case cases[] = {
        {"black shade", pf::Rect(0, 0, W, H), pf::Color4B(0, 0, 0, 192), nullptr},
        {"faint white", pf::Rect(0, 0, W, H), pf::Color4B(255, 255, 255, 1), nullptr},
        {"nearly opaque colour", pf::Rect(3, 2, 11, 7), pf::Color4B(200, 17, 99, 254), nullptr},
        {"half blue", pf::Rect(3, 2, 11, 7), pf::Color4B(0, 0, 255, 128), nullptr},
        {"odd channels", pf::Rect(1, 1, 30, 20), pf::Color4B(131, 77, 250, 63), nullptr},
        {"partly off the frame", pf::Rect(-10, 15, 30, 30), pf::Color4B(40, 80, 120, 160), nullptr},
        {"cut by a clip", pf::Rect(0, 0, W, H), pf::Color4B(250, 5, 60, 100), &clip},
        {"outside the clip", pf::Rect(30, 15, 5, 5), pf::Color4B(250, 5, 60, 100), &clip},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        ++seed;
        const std::vector<Uint8> expected = fill(false, seed, c.box, c.color, c.clip);
        const std::vector<Uint8> actual = fill(true, seed, c.box, c.color, c.clip);
        EXPECT_EQ(firstDifference(actual, expected), "") << c.what;
    }
}

// A line under a pixel wide lying between pixel centres is still drawn, one
// pixel wide (not two), all along: the quad is filled without smoothing and would miss
// every centre (a page arrow's frame in a 700x500 window lost its sides).
TEST(SoftwareCanvasTest, AThinLineBetweenPixelCentresIsDrawnAllAlong) {
    struct Case {
        const char* what;
        pf::Vec2 from, to;
        float width;
    };
    const Case cases[] = {
        {"upright, on a pixel edge", pf::Vec2(11, 3), pf::Vec2(11, 19), 0.9f},
        {"across, on a pixel edge", pf::Vec2(4, 8), pf::Vec2(30, 8), 0.9f},
        {"upright, hairline", pf::Vec2(20, 3), pf::Vec2(20, 19), 0.2f},
    };
    for (const Case& c : cases) {
        Frame frame(1);
        ASSERT_TRUE(frame.ready()) << SDL_GetError();
        SDL_FillRect(frame.surface(), nullptr, SDL_MapRGBA(frame.surface()->format, 255, 255, 255, 255));
        pf::SdlCanvas canvas;
        canvas.setRenderer(frame.renderer());
        canvas.drawLine(pf::Transform::IDENTITY, c.from, c.to, c.width, pf::Color4F(0, 0, 0, 1));
        const std::vector<Uint8> bytes = frame.bytes();
        const bool upright = c.from.x == c.to.x;
        const int first = int(upright ? c.from.y : c.from.x), last = int(upright ? c.to.y : c.to.x);
        int wrong = 0;
        for (int along = first; along < last; ++along) {
            int inked = 0;
            for (int off = 0; off < (upright ? W : H); ++off) {
                const int x = upright ? off : along, y = upright ? along : off;
                if (bytes[size_t(4 * (y * W + x))] < 128) ++inked;
            }
            if (inked != 1) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.what << ": " << wrong << " of " << last - first
                            << " steps along are not one pixel wide";
    }
}

}  // namespace
