#include "SdlView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "HeadlessView.h"
#include "Texture.h"
#include "platform/Application.h"
#include "platform/Log.h"

namespace pf {

namespace {
SurfaceAttributes g_surfaceAttributes;
}

void View::setSurfaceAttributes(const SurfaceAttributes& attributes) { g_surfaceAttributes = attributes; }
const SurfaceAttributes& View::getSurfaceAttributes() { return g_surfaceAttributes; }

std::shared_ptr<View> View::create(const std::string& title) {
    const RunOptions& options = Application::getInstance().getOptions();
    if (options.headless) return HeadlessView::create(title, options.frame);
    return SdlView::create(title, options.frame);
}

std::shared_ptr<View> View::createHeadless(const Size& frameSize) { return HeadlessView::create("", frameSize); }

std::shared_ptr<SdlView> SdlView::create(const std::string& title, const Size& frameSize) {
    std::shared_ptr<SdlView> view(new SdlView());
    view->m_title = title;
    view->setFrameSize(frameSize);
    if (!view->open()) return nullptr;
    return view;
}

bool SdlView::open() {
    int w = std::max(1, int(std::lround(m_frameSize.width)));
    int h = std::max(1, int(std::lround(m_frameSize.height)));
    m_window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!m_window) {
        log("SdlView: cannot open a window: %s", SDL_GetError());
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        log("SdlView: cannot make a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_canvas.setRenderer(m_renderer);
    return true;
}

SdlView::~SdlView() {
    if (m_target) SDL_DestroyTexture(m_target);
    if (m_renderer) {
        Texture::releaseRenderer(m_renderer);
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) SDL_DestroyWindow(m_window);
}

void SdlView::makeTarget() {
    int w = std::max(1, int(std::lround(m_frameSize.width)));
    int h = std::max(1, int(std::lround(m_frameSize.height)));
    if (m_target && m_targetW == w && m_targetH == h) return;
    if (m_target) SDL_DestroyTexture(m_target);
    m_target = nullptr;
    if (!SDL_RenderTargetSupported(m_renderer)) return;
    m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    m_targetW = w;
    m_targetH = h;
}

void SdlView::beginFrame(const Color4F& clear) {
    if (!m_renderer) return;
    makeTarget();
    SDL_SetRenderTarget(m_renderer, m_target);
    m_canvas.beginFrame(*this);
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    SDL_SetRenderDrawColor(m_renderer, byte(clear.r), byte(clear.g), byte(clear.b), byte(clear.a));
    SDL_RenderClear(m_renderer);
}

void SdlView::endFrame() {
    if (!m_renderer) return;
    if (m_target) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderCopy(m_renderer, m_target, nullptr, nullptr);
    }
    SDL_RenderPresent(m_renderer);
}

bool SdlView::saveFrame(const std::string& pngPath) {
    if (!m_renderer || !m_target) {
        log("SdlView: cannot save the frame to \"%s\": the renderer keeps no frame copy", pngPath.c_str());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m_targetW, m_targetH, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface != nullptr;
    if (ok) {
        SDL_SetRenderTarget(m_renderer, m_target);
        ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
        SDL_SetRenderTarget(m_renderer, nullptr);
    }
    if (ok) ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) log("SdlView: cannot save the frame to \"%s\": %s", pngPath.c_str(), SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

void SdlView::minimize() {
    if (m_window) SDL_MinimizeWindow(m_window);
}

uint32_t SdlView::windowId() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

}  // namespace pf
