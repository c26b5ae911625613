// The application: command line, SDL start-up, the frame loop (window) or the
// scripted/stepped loop (headless), background and foreground notifications,
// opening web addresses and minimising.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace pf {

struct RunOptions {
    std::string appName = "diction";  // names the XDG directories
    std::string dataDir;              // --data-dir: all three directories below it
    Size frame{540, 960};             // --frame WIDTHxHEIGHT, device pixels
    bool frameGiven = false;          // --frame was given: a window keeps exactly that size
    bool headless = false;            // --headless
    bool verbose = false;             // --verbose: the log also to standard error
    std::string script;               // --script FILE
    bool speechNotReady = false;      // --speech-not-ready: speech reports "not ready" all run
    // Folders holding res/ and fonts/; empty: the installed assets, then the
    // source tree the program was built from.
    std::vector<std::string> assetPaths;
};

// Parses the common options. Returns an exit code when the program should stop
// now (-h/--help, -V/--version: 0 after printing; a bad option: 2 with a
// message on standard error), nothing to go on. A value-taking option refuses
// an option in place of its value.
std::optional<int> parseCommandLine(int argc, char** argv, RunOptions& options, const std::string& program,
                                    const std::string& version, const std::string& description);

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Before the surface exists (View::setSurfaceAttributes).
    virtual void initSurfaceAttributes() {}
    // Builds the first scene. False ends the run with exit code 1.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The loop has ended (the window closed, the script done); the scenes
    // still exist. The last moment to save what is on screen.
    virtual void applicationWillTerminate() {}
};

// The exit code of a run refused because another instance uses the folders.
inline constexpr int kExitAlreadyRunning = 3;

class Application {
public:
    static Application& getInstance();

    // Sets up directories, the log file, the settings store, SDL and the
    // view, calls the delegate and runs the loop until Director::end(), the
    // window is closed, or the script ends. Headless runs use a ManualClock:
    // each frame advances it by the frame interval. Returns the exit code.
    // The data folder is locked for the whole run: when another process
    // holds it, run() says so on standard error and returns
    // kExitAlreadyRunning without writing anything. Temporary files that a
    // killed run left in the three directories are removed at the start.
    int run(AppDelegate& delegate, const RunOptions& options);
    const RunOptions& getOptions() const { return m_options; }
    bool isHeadless() const { return m_options.headless; }

    // Opens an https address, or a file:// address of an existing .html file
    // (see fileURL), in the browser through xdg-open. Other addresses are refused
    // and logged. False when the address was refused or no browser could be
    // started (no xdg-open); when xdg-open starts but then reports failure
    // (no browser behind it), onLaterFailure runs on the main thread.
    // Headless runs only record the address (and answer as
    // setHeadlessBrowser says).
    bool openURL(const std::string& url, std::function<void()> onLaterFailure = nullptr);
    const std::vector<std::string>& getOpenedURLs() const { return m_openedURLs; }
    // The file:// address of an absolute path, its unusual bytes %-escaped,
    // and back (empty when the address is not a file:// one of an absolute
    // path or has a bad escape).
    static std::string fileURL(const std::string& absolutePath);
    static std::string filePathOfURL(const std::string& url);
    // Whether a headless run behaves as if a browser were there (tests).
    void setHeadlessBrowser(bool available) { m_headlessBrowser = available; }

    // Minimises the window. Headless: recorded, and the background
    // notification is sent as a window manager would.
    void minimize();
    int getMinimizeCount() const { return m_minimizeCount; }
    // Ends the run after the current frame (the settings are flushed on the
    // way out). Recorded for tests.
    void quit();
    int getQuitCount() const { return m_quitCount; }

    // Background and foreground notifications (the window backend calls them
    // on minimise, restore and focus changes; the harness calls them directly).
    // Each reaches the delegate once per change.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }

    // Background work the application knows of (a worker thread); wait-idle
    // waits until it reports false.
    void setBusyProbe(std::function<bool()> probe) { m_busyProbe = std::move(probe); }
    bool isBusy() const { return m_busyProbe && m_busyProbe(); }

    AppDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(AppDelegate* delegate) { m_delegate = delegate; }

    // The test harness starts a delegate without run(): it sets the options
    // run() would have parsed, and clears the state between tests.
    void setOptions(const RunOptions& options) { m_options = options; }
    void resetForTests() {
        m_options = RunOptions();
        m_delegate = nullptr;
        m_openedURLs.clear();
        m_headlessBrowser = true;
        m_minimizeCount = 0;
        m_quitCount = 0;
        m_background = false;
        m_busyProbe = nullptr;
    }

private:
    Application() = default;
    RunOptions m_options;
    AppDelegate* m_delegate = nullptr;
    std::vector<std::string> m_openedURLs;
    bool m_headlessBrowser = true;
    int m_minimizeCount = 0;
    int m_quitCount = 0;
    bool m_background = false;
    std::function<bool()> m_busyProbe;
};

}  // namespace pf
