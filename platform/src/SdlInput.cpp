#include "SdlInput.h"

#include <SDL.h>

#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/ListView.h"

namespace pf {

namespace {

KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::BACK;
    case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
    case SDLK_DELETE: return KeyCode::DELETE_KEY;
    case SDLK_LEFT: return KeyCode::LEFT;
    case SDLK_RIGHT: return KeyCode::RIGHT;
    case SDLK_UP: return KeyCode::UP;
    case SDLK_DOWN: return KeyCode::DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::ENTER;
    case SDLK_SPACE: return KeyCode::SPACE;
    case SDLK_PAGEUP: return KeyCode::PAGE_UP;
    case SDLK_PAGEDOWN: return KeyCode::PAGE_DOWN;
    case SDLK_HOME: return KeyCode::HOME;
    case SDLK_END: return KeyCode::END;
    default: return KeyCode::NONE;
    }
}

}  // namespace

void SdlInput::poll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
}

void SdlInput::translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: m_quit = true; break;
    case SDL_MOUSEBUTTONDOWN:
        m_mouse = Vec2(float(event.button.x), float(event.button.y));
        if (event.button.button != SDL_BUTTON_LEFT || m_mouseDown) break;
        m_mouseDown = true;
        m_queue.push_back(
            Pending{Kind::TOUCH, EventTouch::Phase::BEGAN, Vec2(float(event.button.x), float(event.button.y))});
        break;
    case SDL_MOUSEMOTION:
        m_mouse = Vec2(float(event.motion.x), float(event.motion.y));
        if (!m_mouseDown) break;
        m_queue.push_back(
            Pending{Kind::TOUCH, EventTouch::Phase::MOVED, Vec2(float(event.motion.x), float(event.motion.y))});
        break;
    case SDL_MOUSEBUTTONUP:
        // A right click while the left button is up is a secondary click: the
        // favorites offer a saved pattern's deletion on it.
        if (event.button.button == SDL_BUTTON_RIGHT && !m_mouseDown) {
            m_queue.push_back(Pending{Kind::SECONDARY_CLICK, EventTouch::Phase::ENDED,
                                      Vec2(float(event.button.x), float(event.button.y))});
            break;
        }
        if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        m_queue.push_back(
            Pending{Kind::TOUCH, EventTouch::Phase::ENDED, Vec2(float(event.button.x), float(event.button.y))});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event); break;
    case SDL_TEXTINPUT: {
        Pending text{Kind::TEXT};
        text.text = event.text.text;
        m_queue.push_back(std::move(text));
        break;
    }
    case SDL_MOUSEWHEEL: {
        Pending wheel{Kind::WHEEL};
        wheel.point = m_mouse;
        const float y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -float(event.wheel.y) : float(event.wheel.y);
        // SDL: y > 0 is the wheel turned away from the user, which shows
        // what is above: the content moves down.
        wheel.notches = -y;
        if (wheel.notches != 0) m_queue.push_back(std::move(wheel));
        break;
    }
    case SDL_WINDOWEVENT: translateWindow(event); break;
    default: break;
    }
}

// NOTE: a held key repeats, and a repeated back would close scene after
// scene; only the editing and moving keys repeat.
void SdlInput::translateKey(const SDL_Event& event) {
    KeyCode key = keyCodeOf(event.key.keysym.sym);
    if (event.key.keysym.sym == SDLK_TAB) key = (event.key.keysym.mod & KMOD_SHIFT) ? KeyCode::BACK_TAB : KeyCode::TAB;
    if (key == KeyCode::NONE) return;
    if (event.key.repeat && (key == KeyCode::BACK || key == KeyCode::ENTER || key == KeyCode::SPACE)) return;
    Pending pending{Kind::KEY};
    pending.pressed = event.type == SDL_KEYDOWN;
    pending.key = key;
    m_queue.push_back(std::move(pending));
}

void SdlInput::translateWindow(const SDL_Event& event) {
    switch (event.window.event) {
    // NOTE: losing the focus is not the background: a window behind another
    // one stays on screen and must keep drawing and counting time. Only a
    // window that cannot be seen (minimised, hidden) is in the background.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        m_queue.push_back(Pending{Kind::BACKGROUND, EventTouch::Phase::BEGAN, Vec2(), false});
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_queue.push_back(Pending{Kind::FOREGROUND, EventTouch::Phase::BEGAN, Vec2(), false});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_queue.push_back(Pending{Kind::RESIZE, EventTouch::Phase::BEGAN,
                                  Vec2(float(event.window.data1), float(event.window.data2))});
        break;
    case SDL_WINDOWEVENT_CLOSE: m_quit = true; break;
    default: break;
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
        case Kind::KEY: dispatcher->dispatchKey(item.key, item.pressed); break;
        case Kind::TEXT: dispatcher->dispatchText(item.text); break;
        case Kind::WHEEL:
            if (view && !ListView::scrollAt(view->frameToDesign(item.point), item.notches * ListView::WHEEL_STEP))
                dispatcher->dispatchWheel(item.notches);
            break;
        case Kind::SECONDARY_CLICK:
            if (view) ListView::secondaryClickAt(view->frameToDesign(item.point));
            break;
        case Kind::BACKGROUND:
            // NOTE: minimising also loses the focus; enterBackground itself
            // makes sure the delegate hears of it only once.
            m_app.enterBackground();
            break;
        case Kind::FOREGROUND: m_app.enterForeground(); break;
        case Kind::RESIZE:
            if (!view) break;
            // The metrics follow (a kept visible area is fitted anew) and the
            // next frame draws at the new size.
            view->setFrameSize(Size(item.point.x, item.point.y));
            director->setNeedsRedraw();
            break;
        }
    }
}

}  // namespace pf
