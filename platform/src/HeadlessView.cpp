#include "HeadlessView.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

#include "Texture.h"
#include "platform/Log.h"

namespace pf {

std::shared_ptr<HeadlessView> HeadlessView::create(const std::string& title, const Size& frameSize) {
    std::shared_ptr<HeadlessView> view(new HeadlessView());
    view->m_title = title;
    view->setFrameSize(frameSize);
    if (!view->makeSurface()) return nullptr;
    return view;
}

bool HeadlessView::makeSurface() {
    int w = std::max(1, int(std::lround(m_frameSize.width)));
    int h = std::max(1, int(std::lround(m_frameSize.height)));
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) {
        log("HeadlessView: cannot make a %dx%d surface: %s", w, h, SDL_GetError());
        return false;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        log("HeadlessView: cannot make a software renderer: %s", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_canvas.setRenderer(m_renderer);
    m_canvas.setFrameSurface(m_surface);
    return true;
}

HeadlessView::~HeadlessView() {
    if (m_renderer) {
        Texture::releaseRenderer(m_renderer);
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface) SDL_FreeSurface(m_surface);
}

void HeadlessView::beginFrame(const Color4F& clear) {
    // The frame size may have changed since the last frame (setFrameSize).
    int w = std::max(1, int(std::lround(m_frameSize.width)));
    int h = std::max(1, int(std::lround(m_frameSize.height)));
    if (m_surface && (m_surface->w != w || m_surface->h != h)) {
        Texture::releaseRenderer(m_renderer);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
        m_renderer = nullptr;
        m_surface = nullptr;
        m_canvas.setRenderer(nullptr);
        m_canvas.setFrameSurface(nullptr);
        makeSurface();
    }
    m_canvas.beginFrame(*this);
    if (!m_renderer) return;
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    SDL_SetRenderDrawColor(m_renderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
    SDL_RenderClear(m_renderer);
}

bool HeadlessView::saveFrame(const std::string& pngPath) {
    if (!m_surface) return false;
    if (m_renderer) SDL_RenderFlush(m_renderer);
    if (IMG_SavePNG(m_surface, pngPath.c_str()) != 0) {
        log("HeadlessView: cannot save the frame to \"%s\": %s", pngPath.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Color4B HeadlessView::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return Color4B(0, 0, 0, 0);
    if (m_renderer) SDL_RenderFlush(m_renderer);
    const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
    Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Color4B c;
    SDL_GetRGBA(pixel, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace pf
