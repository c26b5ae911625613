#include "platform/Application.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Font.h"
#include "FrameLoop.h"
#include "SdlInput.h"
#include "SdlView.h"
#include "Texture.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Files.h"
#include "platform/FocusRing.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

namespace pf {

namespace {

// Whether the window loop runs: a late answer of xdg-open is dropped once the
// director it would post to is being taken down.
std::atomic<bool> g_windowLoopRuns{false};

void printUsage(std::ostream& out, const std::string& program, const std::string& description) {
    out << program << ": " << description << "\n"
        << "Usage: " << program << " [options]\n"
        << "  --data-dir DIR          keep data, settings and logs below DIR\n"
        << "  --frame WIDTHxHEIGHT    frame size in pixels, 200x200 to 8192x8192\n"
        << "                          (default: a window that fits the screen)\n"
        << "  --headless              draw offscreen, without a window\n"
        << "  --script FILE           run the commands of FILE (with --headless)\n"
        << "  --speech-not-ready      run as if speech were unavailable\n"
        << "  --verbose               also write the log to standard error\n"
        << "  -h, --help              show this text\n"
        << "  -V, --version           show the version\n"
        << "Options that take a value also take it as --option=VALUE.\n";
}

// The smallest frame still shows the builder's keyboard legibly; the largest
// keeps a frame's pixels (4 bytes each) well inside what a renderer accepts.
constexpr int kMinFrameSide = 200;
constexpr int kMaxFrameSide = 8192;

// Empty when the text is a usable frame size, otherwise what is wrong with it.
std::string parseFrame(const std::string& text, Size& frame) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return "bad frame size \"" + text + "\" (use WIDTHxHEIGHT, for example 1080x1920)";
    if (w < kMinFrameSide || h < kMinFrameSide || w > kMaxFrameSide || h > kMaxFrameSide) {
        const std::string min = std::to_string(kMinFrameSide), max = std::to_string(kMaxFrameSide);
        return "frame size " + text + " is out of range: the frame must be at least " + min + "x" + min +
               " and at most " + max + "x" + max;
    }
    frame = Size(float(w), float(h));
    return "";
}

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options, const std::string& program,
                                    const std::string& version, const std::string& description) {
    auto fail = [&](const std::string& message) {
        std::cerr << program << ": " << message << "\n"
                  << "Try '" << program << " --help'.\n";
        return std::optional<int>(2);
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        if (arg == "-V") arg = "--version";
        std::string value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        bool takesValue = arg == "--data-dir" || arg == "--frame" || arg == "--script";
        if (inlineValue && !takesValue) return fail("option " + arg + " takes no value");
        if (takesValue && !inlineValue) {
            // "--data-dir --headless" forgot the folder; taking the next
            // option as one would hide the mistake. A value that really starts
            // with "-" can still be given as --data-dir=-x or ./-x.
            if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] != '\0'))
                return fail("option " + arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--help") {
            printUsage(std::cout, program, description);
            return 0;
        } else if (arg == "--version") {
            std::cout << program << " " << version << "\n";
            return 0;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--speech-not-ready") {
            options.speechNotReady = true;
        } else if (arg == "--data-dir") {
            if (value.empty()) return fail("--data-dir needs a folder");
            options.dataDir = value;
        } else if (arg == "--frame") {
            if (const std::string error = parseFrame(value, options.frame); !error.empty()) return fail(error);
            options.frameGiven = true;
        } else if (arg == "--script") {
            if (value.empty()) return fail("--script needs a file");
            options.script = value;
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    if (!options.script.empty() && !options.headless) return fail("--script needs --headless");
    return std::nullopt;
}

Application& Application::getInstance() {
    static Application application;
    return application;
}

namespace {

bool startSdl(bool headless) {
    // Headless runs draw with a software renderer into a surface: no video
    // and no audio subsystem is needed (speech opens audio itself if it can).
    Uint32 systems = headless ? 0 : SDL_INIT_VIDEO;
    if (SDL_Init(systems) != 0) {
        log("Application: cannot start SDL: %s", SDL_GetError());
        return false;
    }
    if (!headless && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) log("Application: no audio: %s", SDL_GetError());
    if (TTF_Init() != 0) {
        log("Application: cannot start the font engine: %s", TTF_GetError());
        return false;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log("Application: PNG support missing: %s", IMG_GetError());
    return true;
}

// Whether a window can be shown at all. NOTE: without a display SDL does
// not fail: it falls back to a driver that draws nowhere, and the program
// then runs unseen until killed. A driver named in SDL_VIDEODRIVER is the
// user's choice and is tried as it is.
bool displayAvailable() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') return true;
    }
    return false;
}

void stopSdl() {
    Director::reset();
    Font::clearCache();
    Texture::clearCache();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

// Waits on SDL's queue; F11 and the window's own geometry are handled here,
// everything else goes to the input translation. A worker's post to the
// main thread pushes a wake-up event, so a sleeping loop notices it at once.
int runWindowLoop(Application& app) {
    Director* director = Director::getInstance();
    auto* view = dynamic_cast<SdlView*>(director->getOpenGLView());
    SdlInput input(app);
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != Uint32(-1)) {
        director->getScheduler()->setWakeHook([wakeEvent] {
            SDL_Event event{};
            event.type = wakeEvent;
            SDL_PushEvent(&event);
        });
    }
    auto handle = [&](const SDL_Event& event) {
        if (event.type == wakeEvent) return;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
            if (view && !event.key.repeat) view->toggleFullscreen();
            return;
        }
        if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_F11) return;
        if (view) view->noteWindowEvent(event);
        if (view && event.type == SDL_MOUSEMOTION)
            director->getFocusRing()->hoverAt(view->frameToDesign(Vec2(float(event.motion.x), float(event.motion.y))));
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE)
            director->getFocusRing()->clearHover();
        input.translate(event);
    };
    // The hover look's other half: a hand over what can be pressed.
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_Cursor* shown = nullptr;
    auto updateCursor = [&] {
        SDL_Cursor* wanted = director->getFocusRing()->hovered() ? hand : arrow;
        if (wanted && wanted != shown) SDL_SetCursor(wanted);
        shown = wanted;
    };
    FrameLoop loop([&](double seconds) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, int(std::ceil(seconds * 1000)))) return false;
        handle(event);
        while (SDL_PollEvent(&event)) handle(event);
        input.deliver();
        updateCursor();
        return true;
    });
    director->restartFrameTiming();
    while (!director->hasEnded() && !input.quitRequested()) loop.runOnce();
    director->getScheduler()->setWakeHook(nullptr);
    if (view) view->rememberGeometry();
    if (arrow) SDL_FreeCursor(arrow);
    if (hand) SDL_FreeCursor(hand);
    return 0;
}

int runHeadless(const RunOptions& options) {
    Driver driver;
    if (!options.script.empty()) return runScript(driver, options.script, std::cout, std::cerr);
    for (int i = 0; i < 3; ++i) driver.step();
    if (!driver.waitIdle()) {
        std::cerr << "headless run: the application did not become idle\n";
        return 1;
    }
    return 0;
}

}  // namespace

int Application::run(AppDelegate& delegate, const RunOptions& options) {
    m_options = options;
    m_delegate = &delegate;
    FileUtils& files = FileUtils::getInstance();
    if (!options.assetPaths.empty()) files.setSearchPaths(options.assetPaths);
    // Without its pictures and fonts the program would only show a blank
    // window; say where it looked instead.
    // NOTE: each search folder is asked by its full path: a relative name
    // would also be found in the current directory, and a program started
    // from the source tree would then quietly use that tree's files.
    auto inSomeFolder = [&files](const char* name) {
        for (const std::string& dir : files.getSearchPaths())
            if (files.isAbsolutePath(dir) && files.isDirectoryExist(dir + name)) return true;
        return false;
    };
    if (!inSomeFolder("res") || !inSomeFolder("fonts")) {
        std::string looked;
        for (const std::string& path : files.getSearchPaths()) looked += "\n  " + path;
        std::cerr << options.appName << ": cannot find the application's files (res/ and fonts/); looked in:" << looked
                  << "\n";
        m_delegate = nullptr;
        return 1;
    }
    if (!options.headless && !displayAvailable()) {
        std::cerr << options.appName << ": cannot open a window: no display (use --headless for scripts)\n";
        m_delegate = nullptr;
        return 1;
    }
    files.setupDirectories(options.appName, options.dataDir);
    // NOTE: before anything is written (not even the log): a second instance
    // on the same folders would lose the other's settings and caches.
    FolderLock::Failure failure = FolderLock::Failure::NONE;
    std::string lockError;
    std::unique_ptr<FolderLock> lock = FolderLock::acquire(files.getWritablePath(), failure, lockError);
    if (failure == FolderLock::Failure::HELD) {
        std::cerr << options.appName << ": " << lockError << ": is another " << options.appName
                  << " running? Close it first. Nothing was changed.\n";
        return kExitAlreadyRunning;
    }
    // The log is for finding faults afterwards: it goes to its file, and to
    // standard error only when asked for.
    setLogToStderr(options.verbose);
    setLogFile(files.getStatePath() + "diction.log");
    if (!lock) log("Application: %s; running without protection against a second instance", lockError.c_str());
    // With the lock held, a temporary file of ours is what a killed run left.
    for (const std::string& dir : {files.getWritablePath(), files.getConfigPath(), files.getStatePath()})
        files.removeStaleTemporaries(dir);
    Settings::getInstance().load();
    // Timers started while launching must already read simulated time.
    if (options.headless) setClock(std::make_shared<ManualClock>());
    if (options.speechNotReady) SpeachWords::setForcedNotReady(true);
    if (!startSdl(options.headless)) return 1;
    delegate.initSurfaceAttributes();
    int code = 1;
    if (!delegate.applicationDidFinishLaunching()) {
        log("Application: launching failed");
    } else if (!Director::getInstance()->getOpenGLView()) {
        log("Application: the delegate set no view");
    } else {
        if (options.headless) {
            code = runHeadless(options);
        } else {
            g_windowLoopRuns = true;
            code = runWindowLoop(*this);
            g_windowLoopRuns = false;
        }
        delegate.applicationWillTerminate();
    }
    Settings::getInstance().flush();
    stopSdl();
    setLogFile("");
    m_delegate = nullptr;
    return code;
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path a file:// address names, or empty when it is not one of an
// absolute path (a bad escape, an escaped NUL or "/").
std::string filePathOf(const std::string& url) {
    const std::string scheme = "file://";
    if (url.rfind(scheme, 0) != 0 || url.size() <= scheme.size() || url[scheme.size()] != '/') return "";
    std::string path;
    for (size_t i = scheme.size(); i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        const int high = i + 2 < url.size() ? hexValue(url[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(url[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return "";
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

// Starts xdg-open, which hands the address to the user's browser. Its answer
// may take as long as the browser runs, so a detached thread waits for it and
// posts onFailure to the main thread when it reports failure.
bool launchBrowser(const std::string& url, std::function<void()> onFailure) {
    std::string argument = url;
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ); error != 0) {
        log("Application: cannot start xdg-open for \"%s\": %s", url.c_str(), std::strerror(error));
        return false;
    }
    std::thread([pid, url, onFailure = std::move(onFailure)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        log("Application: xdg-open could not open \"%s\" (status %d)", url.c_str(), status);
        if (onFailure && g_windowLoopRuns)
            Director::getInstance()->getScheduler()->performFunctionInMainThread(onFailure);
    }).detach();
    return true;
}

}  // namespace

std::string Application::filePathOfURL(const std::string& url) { return filePathOf(url); }

std::string Application::fileURL(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

bool Application::openURL(const std::string& url, std::function<void()> onLaterFailure) {
    // A plain https address or the file:// address of an existing file: no
    // other scheme, no spaces or control characters that a browser or a
    // desktop helper could misread.
    bool valid = url.rfind("https://", 0) == 0 && url.size() > std::strlen("https://");
    if (!valid) {
        // Of files, only pages: the documentation the application installs.
        const std::string path = filePathOf(url);
        struct stat st {};
        valid = path.ends_with(".html") && path.find("/../") == std::string::npos && ::stat(path.c_str(), &st) == 0 &&
                S_ISREG(st.st_mode);
    }
    for (unsigned char c : url) valid = valid && c > 0x20 && c != 0x7f;
    if (!valid) {
        log("Application: refused to open \"%s\" (only https addresses and existing pages)", url.c_str());
        return false;
    }
    m_openedURLs.push_back(url);
    if (m_options.headless || !SDL_WasInit(SDL_INIT_VIDEO)) return m_headlessBrowser;
    return launchBrowser(url, std::move(onLaterFailure));
}

void Application::minimize() {
    ++m_minimizeCount;
    View* view = Director::getInstance()->getOpenGLView();
    if (m_options.headless || !view || view->isHeadless()) {
        enterBackground();  // what the window manager's event would cause
        return;
    }
    view->minimize();
}

void Application::quit() {
    ++m_quitCount;
    Director::getInstance()->end();
}

void Application::enterBackground() {
    if (m_background) return;
    m_background = true;
    if (m_delegate) m_delegate->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_background) return;
    m_background = false;
    if (m_delegate) m_delegate->applicationWillEnterForeground();
}

}  // namespace pf
