// The canvas on a software renderer: a translucent rectangle it blends into
// the frame surface itself must give the bytes the renderer's own blend gives.
#include <cstring>
#include <random>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/src/SdlCanvas.h"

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
        ASSERT_EQ(actual.size(), expected.size()) << c.what;
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < actual.size(); ++i)
            if (actual[i] != expected[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << c.what << ": first at byte " << first << " (pixel " << first / 4 % W << ","
                                 << first / 4 / W << "): " << int(actual[first]) << " instead of "
                                 << int(expected[first]);
    }
}

}  // namespace
