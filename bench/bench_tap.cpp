// From the tap on a builder tile to the counts on screen, in a headless run
// of the real application: the tile's touch, the pattern slot and the
// builder, the real search worker with its cache write (synced and renamed),
// the completion event handled on the main thread and the next frame drawn.
//
//   Tap/<pattern>       every press of the pattern, done as a user does them,
//                       from an empty patterns folder (so each press
//                       searches), repeated BENCH_TAP_REPETITIONS times
//                       (default 30). The table at the end gives, for every
//                       press, the median, p90, p99 and max over the
//                       repetitions: a single slow press is what a user sees.
//   TapWithoutProgress/<pattern>   the same with the overlay's progress
//                       reports left out (no setProgress hook), to show what
//                       the per-step reports cost
//
// The clock starts when the finger is lifted, right before the touch's end
// is dispatched: the tile acts on the release, and while the finger is down
// frames are drawn as always. The touch-down and the frame after it are not
// timed.
// The loop turns as the window's does, drawing a frame only when something
// changed, but without waiting for a 60 Hz tick: the figure is the work
// between the release and the first frame that shows the counts; a real
// frame loop adds up to one frame interval of waiting for its tick. The
// application's clock follows the wall clock.
// Before each press the previous press's cache write has finished (the
// application is idle), as when a user reads the counts before the next tap.
//
// Columns besides the press's own time (medians, milliseconds from the
// release): "started" when the worker's search began, "posted" when the worker posted its result (search and cache text
// done), "handled" when the main thread had handled the result's event (the
// frame that draws the counts follows at once), "written" when that press's
// cache file was on disk (the write goes on while the counts are shown);
// "frames" the frames drawn from the touch-down to the counts. Run with
// DICTION_NO_WIDE_BLOCKS=1 for the 16-byte path, under `taskset -c 0,1` for
// two cores. BENCH_TAP_LOG=1 shows the application's log.
//
// Sections: the application - presses - main.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchPatterns.h"
#include "BenchStats.h"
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
        pf::Director::getInstance()->getScheduler()->setWakeHook([this] {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            m_woken = true;
            m_wake.notify_one();
        });
    }
    ~HeadlessApplication() {
        pf::Director::getInstance()->getScheduler()->setWakeHook(nullptr);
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

    // One turn of the window's loop (platform/src/FrameLoop.cpp) without its
    // wait for the frame tick: the main-thread queue and the scheduler, the
    // application's clock moved on by the wall-clock time since the last
    // turn (animations and delays run at their real speed), and the scene
    // drawn only when that changed something. A turn that changed nothing
    // waits, as the window's loop sleeps, until a worker posts to the main
    // thread or the next scheduled change is due (at most a millisecond).
    void frame() {
        const Clock::time_point start = Clock::now();
        m_clock->advance(std::chrono::duration<double>(start - m_lastTurn).count());
        m_lastTurn = start;
        pf::Director* director = pf::Director::getInstance();
        if (director->mainLoop(false)) {
            director->drawScene();
            ++m_frames;
            return;
        }
        const double due = director->secondsUntilNextFrame();
        const double wait = due < 0 ? 1e-3 : std::min(due, 1e-3);
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_woken; });
        m_woken = false;
    }
    // Frames drawn (the counts' frame included) since the caller reset it.
    int m_frames = 0;
    void idle() {
        if (!m_driver->waitIdle(30)) fail("the application did not become idle");
    }

    // The empty pattern, with no cache file left, as at the start.
    void startOver() {
        idle();
        m_driver->key(pf::KeyCode::DELETE_KEY);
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
        m_lastTurn = Clock::now();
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
    Clock::time_point m_lastTurn = Clock::now();
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

HeadlessApplication& application() {
    static HeadlessApplication app;
    return app;
}

// --- Presses ------------------------------------------------------------------------

int repetitions() {
    const char* text = std::getenv("BENCH_TAP_REPETITIONS");
    const int wanted = text ? std::atoi(text) : 30;
    return std::max(wanted, 1);
}

// The samples of one press over the repetitions, in seconds.
struct Samples {
    std::string name, counts;
    std::vector<double> toCounts, toSearch, toPost, toHandled, toFile, frames;
};

using bench::percentile;

std::vector<Samples>& table() {
    static std::vector<Samples> rows;
    return rows;
}

void tap(benchmark::State& state, const Pattern* pattern, bool progress) {
    HeadlessApplication& app = application();
    const WorkerHooks installed = workerHooks();
    if (!progress) {
        WorkerHooks quiet = installed;
        quiet.setProgress = nullptr;
        app.idle();
        setWorkerHooks(quiet);
    }
    std::vector<Samples> presses(pattern->elements.size());
    for (size_t i = 0; i < presses.size(); ++i)
        presses[i].name =
            std::string(progress ? "Tap/" : "TapWithoutProgress/") + pattern->label + "/" + std::to_string(i + 1);
    for (auto _ : state) {
        double total = 0;
        for (int repetition = 0; repetition < repetitions(); ++repetition) {
            app.startOver();
            for (size_t i = 0; i < presses.size(); ++i) {
                app.m_frames = 0;
                const HeadlessApplication::Press press = app.press(pattern->elements[i]);
                app.idle();
                Samples& samples = presses[i];
                samples.toCounts.push_back(press.toCounts);
                samples.toSearch.push_back(press.toSearch);
                samples.toPost.push_back(press.toPost);
                samples.toHandled.push_back(press.toHandled);
                samples.toFile.push_back(press.toFile);
                samples.frames.push_back(app.m_frames);
                samples.counts = press.counts;
                total += press.toCounts;
            }
        }
        state.SetIterationTime(total / repetitions());
    }
    if (!progress) {
        app.idle();
        setWorkerHooks(installed);
    }
    const Samples& last = presses.back();
    state.counters["last_median_ms"] = percentile(last.toCounts, 0.5) * 1000;
    state.counters["last_p99_ms"] = percentile(last.toCounts, 0.99) * 1000;
    state.counters["last_max_ms"] = percentile(last.toCounts, 1.0) * 1000;
    state.SetLabel(last.counts);
    for (Samples& samples : presses) table().push_back(std::move(samples));
}

void registerPresses() {
    const auto add = [](const char* kind, const Pattern& pattern, bool progress) {
        const std::string name = std::string(kind) + "/" + pattern.label;
        benchmark::RegisterBenchmark(name.c_str(), tap, &pattern, progress)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    };
    for (const Pattern& pattern : benchmarkPatterns()) add("Tap", pattern, true);
    for (const Pattern& pattern : benchmarkPatterns())
        if (pattern.label == "[V]" || pattern.label == "[C][V][C][V][C]") add("TapWithoutProgress", pattern, false);
}

void printTable() {
    if (table().empty()) return;
    std::printf(
        "\nEvery press, %d repetitions (ms from the release; started to frames are "
        "medians):\n",
        repetitions());
    std::printf("%-36s %8s %8s %8s %8s %8s %8s %8s %8s %7s  %s\n", "press", "median", "p90", "p99", "max", "started",
                "posted", "handled", "written", "frames", "counts");
    for (const Samples& row : table()) {
        const auto ms = [](const std::vector<double>& values, double fraction) {
            return percentile(values, fraction) * 1000;
        };
        std::printf("%-36s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %7.0f  %s\n", row.name.c_str(),
                    ms(row.toCounts, 0.5), ms(row.toCounts, 0.9), ms(row.toCounts, 0.99), ms(row.toCounts, 1.0),
                    ms(row.toSearch, 0.5), ms(row.toPost, 0.5), ms(row.toHandled, 0.5), ms(row.toFile, 0.5),
                    percentile(row.frames, 0.5), row.counts.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerPresses();
    benchmark::RunSpecifiedBenchmarks();
    printTable();
    benchmark::Shutdown();
    return 0;
}
