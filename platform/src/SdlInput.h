// Window input: SDL events are collected by poll() into our own queue and
// handed to the scene by deliver() at one point of the frame, so listeners
// never run in the middle of SDL's event pump.
#pragma once

#include <vector>

#include "platform/Events.h"

union SDL_Event;

namespace pf {

class Application;

class SdlInput {
public:
    explicit SdlInput(Application& app) : m_app(app) {}
    void poll();
    // One event from SDL's queue (the window loop waits and feeds them).
    void translate(const SDL_Event& event);
    void deliver();
    bool quitRequested() const { return m_quit; }

private:
    enum class Kind { TOUCH, KEY, BACKGROUND, FOREGROUND, RESIZE };
    struct Pending {
        Kind kind;
        EventTouch::Phase phase = EventTouch::Phase::BEGAN;
        Vec2 point;  // frame pixels (touch) or the new frame size (resize)
        bool pressed = false;
    };
    void translateWindow(const SDL_Event& event);

    Application& m_app;
    std::vector<Pending> m_queue;
    bool m_mouseDown = false;
    bool m_quit = false;
};

}  // namespace pf
