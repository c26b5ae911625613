// The window view: an SDL window with an accelerated renderer (software when
// none is available). Frames are drawn into a target texture and copied to
// the window, so the last frame can still be read back for saveFrame after it
// was presented.
#pragma once

#include "SdlCanvas.h"
#include "WindowPlacement.h"
#include "platform/Director.h"

struct SDL_Window;
struct SDL_Texture;
union SDL_Event;

namespace pf {

class SdlView final : public View {
public:
    // Nothing when the window cannot be opened (logged). Needs SDL video.
    // The window fits the display (see placeWindow); with sizeGiven the
    // frame size is kept as it is.
    static std::shared_ptr<SdlView> create(const std::string& title, const Size& frameSize, bool sizeGiven = false);
    ~SdlView() override;

    bool isHeadless() const override { return false; }
    Canvas& canvas() override { return m_canvas; }
    void beginFrame(const Color4F& clear) override;
    void endFrame() override;
    bool saveFrame(const std::string& pngPath) override;
    void minimize() override;
    uint32_t windowId() const;

    // F11: the whole display without decorations, and back.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Follows moves and resizes of the normal window, so the geometry kept
    // for the next run is not the maximised or fullscreen one.
    void noteWindowEvent(const SDL_Event& event);
    // Writes the geometry into the settings store (the caller flushes).
    void rememberGeometry() const;

private:
    SdlView() = default;
    bool open(bool sizeGiven);
    void makeTarget();
    bool isMaximized() const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_target = nullptr;  // null: the renderer cannot render to textures
    int m_targetW = 0, m_targetH = 0;
    SdlCanvas m_canvas;
    WindowRect m_normalRect;
    int m_titleBar = 0;
    // Whether the window was maximised when it went fullscreen: leaving
    // fullscreen returns there, not to the size it had before maximising.
    bool m_maximizedBeforeFullscreen = false;
};

}  // namespace pf
