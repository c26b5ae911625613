// From the tap on a builder tile to the counts on screen, in a headless run
// of the real application: the tile's touch, the pattern slot and the
// builder, the real search worker with its cache write (synced and renamed),
// the completion event handled on the main thread and the next frame drawn.
//
//   Tap/<pattern>/<n>   the n-th press of the pattern, the presses before it
//                       done as a user does them; every repetition starts
//                       from an empty patterns folder, so each press
//                       searches. Medians of the repetitions.
//
// The clock starts when the finger is lifted, right before the touch's end
// is dispatched: the tile acts on the release, and while the finger is down
// frames are drawn as always. The touch-down and the frame after it are not
// timed.
// Frames are drawn back to back (no wait for a 60 Hz tick): the figure is the
// work between the release and the first frame that shows the counts; a real
// frame loop adds up to one frame interval of waiting for its tick.
// Before each press the previous press's cache write has finished (the
// application is idle), as when a user reads the counts before the next tap.
//   TapWithoutProgress/<pattern>/<n>   the same with the overlay's progress
//                       reports left out (no setProgress hook), to show what
//                       the per-step reports cost
//
// Counters (medians, milliseconds from the release): "search_start_ms" when
// the worker's search began, "posted_ms" when it posted its result (search
// and cache text done), "handled_ms" when the main thread had handled the
// result's event (the frame that draws the counts follows at once),
// "write_ms" when that press's cache file was on disk (the
// write goes on while the counts are shown); "frame_ms" is the mean frame of
// the last press. BENCH_TAP_LOG=1 shows the application's log.
//
// Sections: the application - presses - main.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/EventNames.h"
#include "builder/BaseHolder.h"
#include "builder/SceneSyllableBuilder.h"
#include "engine/EngineEvents.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "launch/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// --- The application ------------------------------------------------------------

// The application as `diction --headless` starts it, in a temporary data
// folder, on the first launch (which opens the builder).
class HeadlessApplication {
public:
    HeadlessApplication() {
        pf::setLogToStderr(std::getenv("BENCH_TAP_LOG") != nullptr);
        pf::Director::reset();
        pf::Application::getInstance().resetForTests();
        m_clock = std::make_shared<pf::ManualClock>();
        pf::setClock(m_clock);
        std::string pattern = (std::filesystem::temp_directory_path() / "diction-tap-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("cannot make a temporary folder");
        m_folder = pattern + "/";
        pf::FileUtils::getInstance().setupDirectories("diction-tap", m_folder);
        pf::Settings::getInstance().load();
        pf::FileUtils::getInstance().setSearchPaths(
            {std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
        m_driver = std::make_unique<pf::Driver>();
        pf::RunOptions options;
        options.headless = true;
        options.dataDir = m_folder;
        options.frame = pf::Size(540, 960);
        pf::Application& application = pf::Application::getInstance();
        application.setOptions(options);
        application.setDelegate(&m_delegate);
        m_delegate.initSurfaceAttributes();
        if (!m_delegate.applicationDidFinishLaunching()) fail("the application did not launch");
        idle();
        if (!SceneSyllableBuilder::getInstance()) fail("the first launch did not open the builder");
        if (c_totalWords < 90000) fail("the vocabulary is not the shipped one");
        // After the builder's listener (priority 1): the stamp includes its handling.
        pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            EVENT_PATTERN_CHANGE,
            [this](pf::EventCustom*) {
                m_changed = true;
                m_handled = Clock::now();
            },
            100);
        // Time stamps of the worker's steps, through the hooks the
        // application installed: its start, and its post to the main thread.
        WorkerHooks hooks = workerHooks();
        auto setupInfo = hooks.setupInfo;
        hooks.setupInfo = [this, setupInfo](int syllables, int words) {
            m_searchStart.store(Clock::now().time_since_epoch().count());
            setupInfo(syllables, words);
        };
        auto post = hooks.postToMainThread;
        hooks.postToMainThread = [this, post](std::function<void()> task) {
            m_posted.store(Clock::now().time_since_epoch().count());
            post(std::move(task));
        };
        setWorkerHooks(hooks);
    }
    ~HeadlessApplication() {
        idle();
        pf::Director::reset();
        pf::Application::getInstance().resetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    [[noreturn]] static void fail(const char* why) {
        std::fprintf(stderr, "bench_tap: %s\n", why);
        std::exit(1);
    }

    // One frame of the real loop: the main-thread queue, the scheduler and
    // the drawing of the scene.
    void frame() {
        const Clock::time_point start = Clock::now();
        m_clock->advance(1.0 / 60);
        pf::Director::getInstance()->mainLoop(true);
        m_frameSeconds += secondsSince(start);
        ++m_frames;
    }
    double m_frameSeconds = 0;
    int m_frames = 0;
    void idle() {
        if (!m_driver->waitIdle(30)) fail("the application did not become idle");
    }

    // The empty pattern, with no cache file left, as at the start.
    void startOver() {
        idle();
        m_driver->key(pf::KeyCode::BACKSPACE);
        idle();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(c_patternsFolder, ignored))
            std::filesystem::remove(entry.path(), ignored);
        if (!SyllablePlaceholder::getIncstance()->getElements().empty()) fail("the pattern could not be emptied");
    }

    struct Press {
        double toCounts = 0, toFile = 0;
        double toSearch = 0, toPost = 0;  // the worker's search starts; its result is posted
        double toHandled = 0;             // the main thread dispatches the result's event
        std::string counts;
    };

    // Taps the tile of `element` ("V", "C" or a letter) and draws frames until
    // the frame after the search's completion has been drawn.
    Press press(const std::string& element) {
        BaseHolder* tile = tileFor(element);
        const pf::Rect box = tile->getWorldBoundingBox();
        const pf::Vec2 centre(box.getMidX(), box.getMidY());
        pf::EventDispatcher* dispatcher = pf::Director::getInstance()->getEventDispatcher();
        m_changed = false;
        Press result;
        dispatcher->dispatchTouch(pf::EventTouch::Phase::BEGAN, centre);
        frame();
        const Clock::time_point start = Clock::now();
        dispatcher->dispatchTouch(pf::EventTouch::Phase::ENDED, centre);
        frame();
        while (!m_changed) {
            if (secondsSince(start) > 30) fail("no search result within 30 s");
            frame();
        }
        result.toCounts = secondsSince(start);
        const auto since = [start](int64_t ticks) {
            return std::chrono::duration<double>(Clock::time_point(Clock::duration(ticks)) - start).count();
        };
        result.toSearch = since(m_searchStart.load());
        result.toPost = since(m_posted.load());
        result.toHandled = std::chrono::duration<double>(m_handled - start).count();
        while (workerBusy()) std::this_thread::yield();
        result.toFile = secondsSince(start);
        result.counts = SceneSyllableBuilder::getInstance()->getWordsCountLabel()->getString();
        return result;
    }

private:
    BaseHolder* tileFor(const std::string& element) {
        const e_syllable_element_type kind = element == "V"   ? SYLLABLE_ELEMENT_VOWEL
                                             : element == "C" ? SYLLABLE_ELEMENT_CONSONANT
                                                              : SYLLABLE_ELEMENT_LETTER;
        for (const auto& key : SceneSyllableBuilder::getInstance()->getKeys())
            if (key->getKind() == kind && (kind != SYLLABLE_ELEMENT_LETTER || key->getContent() == element))
                return key.get();
        fail("no tile for an element");
    }

    AppDelegate m_delegate;
    std::shared_ptr<pf::ManualClock> m_clock;
    std::unique_ptr<pf::Driver> m_driver;
    std::string m_folder;
    bool m_changed = false;
    Clock::time_point m_handled;
    std::atomic<int64_t> m_searchStart{0}, m_posted{0};
};

HeadlessApplication& application() {
    static HeadlessApplication app;
    return app;
}

// --- Presses ------------------------------------------------------------------------

struct Pattern {
    std::string label;
    std::vector<std::string> elements;
    bool allPresses;  // every press, or only the last
};

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> list = {
        {"р", {"р"}, true},
        {"[V]", {"V"}, true},
        {"[C]", {"C"}, true},
        {"р[V]", {"р", "V"}, true},
        {"[V]р[V]", {"V", "р", "V"}, true},
        {"ж[C]", {"ж", "C"}, true},
        {"шк[V]", {"ш", "к", "V"}, true},
        {"[C][V][C]", {"C", "V", "C"}, true},
        {"[V][C][V][C]", {"V", "C", "V", "C"}, true},
        {"[C][V][C][V][C]", {"C", "V", "C", "V", "C"}, true},
    };
    return list;
}

double medianMs(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2] * 1000;
}

// The n-th press (from 1), the presses before it made first.
void tap(benchmark::State& state, const Pattern* pattern, size_t n, bool progress) {
    HeadlessApplication& app = application();
    const WorkerHooks installed = workerHooks();
    if (!progress) {
        WorkerHooks quiet = installed;
        quiet.setProgress = nullptr;
        app.idle();
        setWorkerHooks(quiet);
    }
    std::vector<double> toFile, toSearch, toPost, toHandled;
    std::string counts;
    for (auto _ : state) {
        app.startOver();
        HeadlessApplication::Press last;
        for (size_t i = 0; i < n; ++i) {
            app.m_frames = 0;
            app.m_frameSeconds = 0;
            last = app.press(pattern->elements[i]);
            app.idle();
        }
        state.SetIterationTime(last.toCounts);
        state.counters["frames"] = app.m_frames;
        state.counters["frame_ms"] = app.m_frameSeconds / app.m_frames * 1000;
        toFile.push_back(last.toFile);
        toSearch.push_back(last.toSearch);
        toPost.push_back(last.toPost);
        toHandled.push_back(last.toHandled);
        counts = last.counts;
    }
    if (!progress) {
        app.idle();
        setWorkerHooks(installed);
    }
    state.counters["write_ms"] = medianMs(toFile);
    state.counters["search_start_ms"] = medianMs(toSearch);
    state.counters["posted_ms"] = medianMs(toPost);
    state.counters["handled_ms"] = medianMs(toHandled);
    state.SetLabel(counts);
}

void registerPresses() {
    // Every press the same way: one press a repetition, medians of seven.
    const auto add = [](const char* kind, const Pattern& pattern, size_t n, bool progress) {
        const std::string name = std::string(kind) + "/" + pattern.label + "/" + std::to_string(n);
        benchmark::RegisterBenchmark(name.c_str(), tap, &pattern, n, progress)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    };
    for (const Pattern& pattern : patterns())
        for (size_t n = pattern.allPresses ? 1 : pattern.elements.size(); n <= pattern.elements.size(); ++n)
            add("Tap", pattern, n, true);
    for (const Pattern& pattern : patterns())
        if (pattern.label == "[V]" || pattern.label == "[C][V][C][V][C]")
            add("TapWithoutProgress", pattern, pattern.elements.size(), false);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerPresses();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
