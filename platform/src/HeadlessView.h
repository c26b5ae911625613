// The offscreen view: a software renderer drawing into an RGBA surface. It
// needs no display and no audio device, so tests and scripted runs use it.
#pragma once

#include "SdlCanvas.h"
#include "platform/Director.h"

struct SDL_Surface;

namespace pf {

class HeadlessView final : public View {
public:
    // Nothing when the surface or the renderer cannot be made (logged).
    static std::shared_ptr<HeadlessView> create(const std::string& title, const Size& frameSize);
    ~HeadlessView() override;

    bool isHeadless() const override { return true; }
    Canvas& canvas() override { return m_canvas; }
    void beginFrame(const Color4F& clear) override;
    void endFrame() override {}
    bool saveFrame(const std::string& pngPath) override;
    // The RGBA pixel at a frame pixel of the last frame (tests).
    Color4B pixelAt(int x, int y) const;

private:
    HeadlessView() = default;
    bool makeSurface();

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SdlCanvas m_canvas;
};

}  // namespace pf
