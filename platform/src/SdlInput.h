// Window input: SDL events are collected by poll() into our own queue and
// handed to the scene by deliver() at one point of the frame, so listeners
// never run in the middle of SDL's event pump.
#pragma once

#include <string>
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
    enum class Kind {
        TOUCH,
        KEY,
        TEXT,
        WHEEL,
        SECONDARY_CLICK,
        BACKGROUND,
        FOREGROUND,
        RESIZE
    };
    struct Pending {
        explicit Pending(Kind kind_, EventTouch::Phase phase_ = EventTouch::Phase::BEGAN, Vec2 point_ = Vec2(),
                         bool pressed_ = false)
            : kind(kind_), phase(phase_), point(point_), pressed(pressed_) {}
        Kind kind;
        EventTouch::Phase phase = EventTouch::Phase::BEGAN;
        Vec2 point;  // frame pixels (touch, wheel, secondary click) or the new frame size (resize)
        bool pressed = false;
        KeyCode key = KeyCode::NONE;
        std::string text;   // typed text
        float notches = 0;  // wheel: positive scrolls the content up (towards its end)
    };
    void translateKey(const SDL_Event& event);
    void translateWindow(const SDL_Event& event);

    Application& m_app;
    std::vector<Pending> m_queue;
    bool m_mouseDown = false;
    Vec2 m_mouse;  // the last pointer position, frame pixels
    bool m_quit = false;
};

}  // namespace pf
