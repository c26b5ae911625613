#include "SdlInput.h"

#include <SDL.h>

#include "platform/Application.h"
#include "platform/Director.h"

namespace pf {

void SdlInput::poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
}

void SdlInput::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || m_mouseDown) break;
        m_mouseDown = true;
        m_queue.push_back({Kind::TOUCH, EventTouch::Phase::BEGAN, Vec2(float(event.button.x), float(event.button.y))});
        break;
    case SDL_MOUSEMOTION:
        if (!m_mouseDown) break;
        m_queue.push_back({Kind::TOUCH, EventTouch::Phase::MOVED, Vec2(float(event.motion.x), float(event.motion.y))});
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        m_queue.push_back({Kind::TOUCH, EventTouch::Phase::ENDED, Vec2(float(event.button.x), float(event.button.y))});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode key = event.key.keysym.sym;
        if ((key != SDLK_ESCAPE && key != SDLK_AC_BACK && key != SDLK_BACKSPACE) || event.key.repeat) break;
        m_queue.push_back({Kind::KEY, EventTouch::Phase::BEGAN, Vec2(), event.type == SDL_KEYDOWN});
        break;
    }
    case SDL_WINDOWEVENT:
        translateWindow(event);
        break;
    default:
        break;
    }
}

void SdlInput::translateWindow(const SDL_Event& event) {
    switch (event.window.event) {
    // NOTE: losing the focus is not the background: a window behind another
    // one stays on screen and must keep drawing and counting time. Only a
    // window that cannot be seen (minimised, hidden) is in the background.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        m_queue.push_back({Kind::BACKGROUND, EventTouch::Phase::BEGAN, Vec2(), false});
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_queue.push_back({Kind::FOREGROUND, EventTouch::Phase::BEGAN, Vec2(), false});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_queue.push_back({Kind::RESIZE, EventTouch::Phase::BEGAN,
                           Vec2(float(event.window.data1), float(event.window.data2))});
        break;
    case SDL_WINDOWEVENT_CLOSE:
        m_quit = true;
        break;
    default:
        break;
    }
}

void SdlInput::deliver() {
    Director* director = Director::getInstance();
    View* view = director->getOpenGLView();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    std::vector<Pending> queue;
    queue.swap(m_queue);
    for (const Pending& item : queue) {
        switch (item.kind) {
        case Kind::TOUCH:
            if (view) dispatcher->dispatchTouch(item.phase, view->frameToDesign(item.point));
            break;
        case Kind::KEY:
            dispatcher->dispatchKey(KeyCode::BACK, item.pressed);
            break;
        case Kind::BACKGROUND:
            // NOTE: minimising also loses the focus; enterBackground itself
            // makes sure the delegate hears of it only once.
            m_app.enterBackground();
            break;
        case Kind::FOREGROUND:
            m_app.enterForeground();
            break;
        case Kind::RESIZE:
            if (view) view->setFrameSize(Size(item.point.x, item.point.y));
            break;
        }
    }
}

}  // namespace pf
