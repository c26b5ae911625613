// The window backend's input translation: SDL events pushed onto SDL's own
// queue come out as our touches, back keys, background and foreground
// notifications and quit requests. Frame 540x960 with the same design size, so
// frame pixel (x, y) is design point (x, 960 - y).
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/ListView.h"
#include "platform/Widget.h"
#include "platform/src/SdlInput.h"
#include "support/HeadlessTest.h"

namespace {

using Record = std::vector<std::string>;

class RecordingDelegate : public pf::AppDelegate {
public:
    explicit RecordingDelegate(Record& record) : m_record(record) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { m_record.push_back("background"); }
    void applicationWillEnterForeground() override { m_record.push_back("foreground"); }

private:
    Record& m_record;
};

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

const char* phaseName(pf::EventTouch::Phase phase) {
    switch (phase) {
    case pf::EventTouch::Phase::BEGAN: return "began";
    case pf::EventTouch::Phase::MOVED: return "moved";
    case pf::EventTouch::Phase::ENDED: return "ended";
    case pf::EventTouch::Phase::CANCELLED: return "cancelled";
    }
    return "?";
}

class SdlInputTest : public harness::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pf::Application::getInstance().setDelegate(&m_delegate);
        runScene(pf::Scene::create());
        pf::EventDispatcher* dispatcher = pf::Director::getInstance()->getEventDispatcher();
        auto touch = pf::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](pf::Touch* t, pf::Event* e) { return recordTouch(t, e), true; };
        touch->onTouchMoved = [this](pf::Touch* t, pf::Event* e) { recordTouch(t, e); };
        touch->onTouchEnded = [this](pf::Touch* t, pf::Event* e) { recordTouch(t, e); };
        touch->onTouchCancelled = [this](pf::Touch* t, pf::Event* e) { recordTouch(t, e); };
        dispatcher->addEventListenerWithFixedPriority(touch, 1);
        auto keys = pf::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](pf::KeyCode code, pf::Event*) {
            record.push_back("key " + std::to_string(int(code)) + " down");
        };
        keys->onKeyReleased = [this](pf::KeyCode code, pf::Event*) {
            record.push_back("key " + std::to_string(int(code)) + " up");
        };
        keys->onTextInput = [this](const std::string& text, pf::Event*) { record.push_back("text " + text); };
        dispatcher->addEventListenerWithFixedPriority(keys, 1);
    }

    void TearDown() override {
        pf::Application::getInstance().enterForeground();
        pf::Application::getInstance().setDelegate(nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        HeadlessTest::TearDown();
    }

    void recordTouch(pf::Touch* touch, pf::Event* event) {
        const pf::Vec2 p = touch->getLocation();
        record.push_back(std::string(phaseName(static_cast<pf::EventTouch*>(event)->getPhase())) + " " +
                         std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }

    Record record;

private:
    RecordingDelegate m_delegate{record};
};

TEST_F(SdlInputTest, WindowEventsBecomeTouchesBackKeysNotificationsAndQuit) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        Record expected;
        bool quits;
    };
    const Case cases[] = {
        {"a left press, its motion and its release are one touch",
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), mouseMotion(30, 40),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40)},
         {"began 10,940", "moved 30,920", "ended 30,920"},
         false},
        {"motion without a press and other buttons are no touch",
         {mouseMotion(5, 5), mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5)},
         {},
         false},
        {"Escape and the AC back key are the back key, which does not repeat; letter keys are no key codes",
         {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
          key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_a)},
         {"key 6 down", "key 6 up", "key 6 up"},
         false},
        {"moving and editing keys arrive as their codes; a held arrow or backspace repeats",
         {key(SDL_KEYUP, SDLK_LEFT), key(SDL_KEYUP, SDLK_RIGHT), key(SDL_KEYUP, SDLK_UP), key(SDL_KEYUP, SDLK_DOWN),
          key(SDL_KEYUP, SDLK_PAGEUP), key(SDL_KEYUP, SDLK_PAGEDOWN), key(SDL_KEYUP, SDLK_HOME),
          key(SDL_KEYUP, SDLK_END), key(SDL_KEYUP, SDLK_RETURN), key(SDL_KEYUP, SDLK_KP_ENTER),
          key(SDL_KEYUP, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE, 1),
          key(SDL_KEYDOWN, SDLK_RETURN, 1), key(SDL_KEYUP, SDLK_DELETE)},
         {"key 26 up", "key 27 up", "key 28 up", "key 29 up", "key 38 up", "key 39 up", "key 36 up", "key 37 up",
          "key 35 up", "key 35 up", "key 59 up", "key 7 down", "key 7 down", "key 8 up"},
         false},
        {"Tab moves the focus forwards, with either Shift backwards",
         {key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYDOWN, SDLK_TAB, 0, KMOD_LSHIFT),
          key(SDL_KEYUP, SDLK_TAB, 0, KMOD_RSHIFT)},
         {"key 40 down", "key 41 down", "key 41 up"},
         false},
        {"typed text arrives as UTF-8, Cyrillic included",
         {textInput("ж"), textInput("Щ1")},
         {"text ж", "text Щ1"},
         false},
        {"minimising goes to the background once; restoring comes back",
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"background", "foreground"},
         false},
        {"losing or gaining the focus is no background change",
         {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_FOCUS_LOST)},
         {},
         false},
        {"hiding is the background; showing or maximising from there comes back",
         {window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_MINIMIZED),
          window(SDL_WINDOWEVENT_MAXIMIZED)},
         {"background", "foreground", "background", "foreground"},
         false},
        {"closing the window quits", {window(SDL_WINDOWEVENT_CLOSE)}, {}, true},
        {"a quit request quits", {quit()}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.clear();
        pf::SdlInput input(pf::Application::getInstance());
        for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        input.poll();
        EXPECT_TRUE(record.empty()) << "nothing is delivered while SDL's queue is pumped";
        input.deliver();
        EXPECT_EQ(record, c.expected);
        EXPECT_EQ(input.quitRequested(), c.quits);
    }
}

// The wheel scrolls the list under the pointer: turned towards the user it
// shows what is further down.
TEST_F(SdlInputTest, TheWheelScrollsTheListUnderThePointer) {
    auto list = pf::ListView::create();
    list->setContentSize(pf::Size(200, 300));
    list->setPosition(100, 100);  // frame y 560..860
    for (int i = 0; i < 10; ++i) {
        auto row = pf::Button::create();
        row->setContentSize(pf::Size(200, 50));
        list->pushBackCustomItem(row);
    }
    pf::Director::getInstance()->getRunningScene()->addChild(list);
    pf::SdlInput input(pf::Application::getInstance());
    for (SDL_Event event : {mouseMotion(200, 700), wheel(-1), wheel(-1), wheel(1), mouseMotion(450, 700), wheel(-1)})
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    input.poll();
    input.deliver();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 60) << "two notches down, one up; the last one was beside the list";
}

// A right click on a row of a list that asks for it names that row; a right
// click beside the list, or during a left press, does nothing.
TEST_F(SdlInputTest, ARightClickNamesTheRowUnderThePointer) {
    auto list = pf::ListView::create();
    list->setContentSize(pf::Size(200, 300));
    list->setPosition(100, 100);  // frame y 560..860, the first row at the top
    for (int i = 0; i < 6; ++i) {
        auto row = pf::Button::create();
        row->setContentSize(pf::Size(200, 50));
        list->pushBackCustomItem(row);
    }
    std::vector<size_t> clicked;
    list->setOnSecondaryClick([&clicked](pf::ListView*, size_t index) { clicked.push_back(index); });
    pf::Director::getInstance()->getRunningScene()->addChild(list);
    pf::SdlInput input(pf::Application::getInstance());
    for (SDL_Event event : {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 570),
                            mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 680),
                            mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 450, 680),
                            mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 570),
                            mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 570)})
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    input.poll();
    input.deliver();
    EXPECT_EQ(clicked, (std::vector<size_t>{0, 2}));
}

}  // namespace
