#include "SdlView.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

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
    return SdlView::create(title, options.frame, options.frameGiven);
}

std::shared_ptr<View> View::createHeadless(const Size& frameSize) { return HeadlessView::create("", frameSize); }

std::shared_ptr<SdlView> SdlView::create(const std::string& title, const Size& frameSize, bool sizeGiven) {
    std::shared_ptr<SdlView> view(new SdlView());
    view->m_title = title;
    view->setFrameSize(frameSize);
    if (!view->open(sizeGiven)) return nullptr;
    return view;
}

namespace {

// The display under the mouse comes first: a new window opens where the
// user is looking.
std::vector<WindowRect> usableDisplayAreas() {
    std::vector<WindowRect> displays;
    int mouseX = 0, mouseY = 0;
    SDL_GetGlobalMouseState(&mouseX, &mouseY);
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        const WindowRect area{r.x, r.y, r.w, r.h};
        SDL_Rect bounds;
        const SDL_Point mouse{mouseX, mouseY};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&mouse, &bounds))
            displays.insert(displays.begin(), area);
        else displays.push_back(area);
    }
    return displays;
}

}  // namespace

bool SdlView::open(bool sizeGiven) {
    PlacementRequest request;
    request.displays = usableDisplayAreas();
    request.wantedWidth = std::max(1, int(std::lround(m_frameSize.width)));
    request.wantedHeight = std::max(1, int(std::lround(m_frameSize.height)));
    request.sizeGiven = sizeGiven;
    request.remembered = loadWindowGeometry();
    const WindowGeometry geometry = placeWindow(request);
    m_normalRect = geometry.rect;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (geometry.maximized ? SDL_WINDOW_MAXIMIZED : 0);
    const WindowRect& r = geometry.rect;
    m_window = SDL_CreateWindow(m_title.c_str(), r.x, r.y, r.w, r.h, flags);
    if (!m_window) {
        log("SdlView: cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, kMinWindowWidth, kMinWindowHeight);
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    setFrameSize(Size(float(w), float(h)));
    // SDL's own software renderer draws the scenes: a frame of these few
    // pictures and texts costs about 2 ms at 1080x1920, and only changes are
    // drawn. An OpenGL renderer would bring the graphics driver into the
    // process (on a machine without a graphics card Mesa's llvmpipe: about
    // 75 MB of LLVM and driver code resident and a thread per core), and the
    // window surface is shown through X shared memory instead of a texture
    // for the same reason. Both are defaults: SDL_RENDER_DRIVER=opengl and
    // SDL_FRAMEBUFFER_ACCELERATION=1 in the environment still win.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        log("SdlView: cannot make a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) == 0) log("SdlView: drawing with the %s renderer", info.name);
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

bool SdlView::isFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlView::isMaximized() const { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0; }

void SdlView::toggleFullscreen() {
    if (!m_window) return;
    const bool leave = isFullscreen();
    if (!leave) m_maximizedBeforeFullscreen = isMaximized();
    if (SDL_SetWindowFullscreen(m_window, leave ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log("SdlView: cannot %s fullscreen: %s", leave ? "leave" : "enter", SDL_GetError());
        return;
    }
    if (leave && m_maximizedBeforeFullscreen) SDL_MaximizeWindow(m_window);
}

void SdlView::noteWindowEvent(const SDL_Event& event) {
    if (!m_window || event.type != SDL_WINDOWEVENT || event.window.windowID != windowId()) return;
    if (event.window.event != SDL_WINDOWEVENT_MOVED && event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) return;
    // NOTE: X11 window managers put the frame, not the client area, where a
    // new window asks to be, so the outer corner is what is kept; keeping the
    // client's corner would move the window down by its title bar each run.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    SDL_GetWindowPosition(m_window, &m_normalRect.x, &m_normalRect.y);
    m_normalRect.x -= left;
    m_normalRect.y -= top;
    m_titleBar = top;
    SDL_GetWindowSize(m_window, &m_normalRect.w, &m_normalRect.h);
}

void SdlView::rememberGeometry() const {
    if (!m_window) return;
    // NOTE: a fullscreen window is remembered as the window under it; the
    // next run opens windowed (or maximised), never fullscreen by surprise.
    saveWindowGeometry(WindowGeometry{m_normalRect, isMaximized(), m_titleBar});
}

}  // namespace pf
