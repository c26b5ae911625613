// A window resized while a screen is in front: the frame in which the screen
// lays itself out again for the new frame size, and that frame drawn, in a
// headless run of the real application started at 1366x768.
//
//   Resize/<screen>/across   1366x768 and 900x1200 in turn: the arrangement
//                            switches every time
//   Resize/<screen>/within   1366x768 and 1300x768 in turn: still wide, but
//                            the room changed, so the screen lays itself out
//                            again (what dragging a wide window's edge does,
//                            once a frame)
//
// The screens: the builder's filter page and the words trainer (both for the
// С [•] pattern, the trainer with 2 columns of cells), the liguria text
// (broken into lines again), the twisters with the tempo, the favorites with
// 24 saved patterns, the progress screen. Each prints median, p99 and max
// (milliseconds) over 40 resizes in the table at the end, and the part of it
// before the frame is drawn (the event and the new layout).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStats.h"
#include "app/Common.h"
#include "launch/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace {

using bench::Clock;
using bench::msSince;
using bench::percentile;

struct Row {
    std::string name;
    std::vector<double> ms;
};
std::vector<Row>& table() {
    static std::vector<Row> rows;
    return rows;
}

void need(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "bench_resize: %s\n", what);
    std::abort();
}

// The application, launched once for all the screens.
struct App {
    std::string folder;
    std::unique_ptr<pf::Driver> driver;
    AppDelegate delegate;

    App() {
        pf::setLogToStderr(false);
        pf::Director::reset();
        pf::Application::getInstance().resetForTests();
        pf::setClock(std::make_shared<pf::ManualClock>());
        std::string pattern = (std::filesystem::temp_directory_path() / "diction-resize-XXXXXX").string();
        need(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        folder = pattern + "/";
        pf::FileUtils& files = pf::FileUtils::getInstance();
        files.setupDirectories("diction-resize", folder);
        pf::Settings::getInstance().load();
        files.setSearchPaths({std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
        driver = std::make_unique<pf::Driver>();
        pf::RunOptions options;
        options.headless = true;
        options.dataDir = folder;
        options.frame = pf::Size(1366, 768);
        pf::Application& application = pf::Application::getInstance();
        application.setOptions(options);
        application.setDelegate(&delegate);
        delegate.initSurfaceAttributes();
        need(delegate.applicationDidFinishLaunching(), "the launch failed");
        need(driver->waitIdle(30), "the launch did not settle");
        pf::Settings::getInstance().setIntegerForKey("tutorial_trScene_counter", 4);
        pf::Settings::getInstance().setIntegerForKey("tutorial_chPt_counter", 4);
    }
    ~App() {
        driver.reset();
        pf::Director::reset();
        pf::Application::getInstance().resetForTests();
        std::filesystem::remove_all(folder);
    }
    void go(const std::string& name) {
        need(!driver->tapNodeChecked(name), name.c_str());
        need(driver->waitIdle(30), "a tap did not settle");
    }
    void text(const std::string& shown, int n = 1) {
        need(!driver->tapText(shown, n), shown.c_str());
        need(driver->waitIdle(30), "a tap did not settle");
    }
    void back() {
        driver->keyBack();
        need(driver->waitIdle(30), "back did not settle");
    }
    // 40 resizes between the two frames, each timed to the end of its frame
    // drawn; back at 1366x768 afterwards.
    void measure(const std::string& screen, const char* kind, pf::Size other) {
        std::vector<double> ms, layout;
        for (int i = 0; i < 40; ++i) {
            const pf::Size frame = i % 2 == 0 ? other : pf::Size(1366, 768);
            const auto start = Clock::now();
            driver->resize(frame.width, frame.height);
            layout.push_back(msSince(start));
            pf::Director::getInstance()->drawScene();
            ms.push_back(msSince(start));
        }
        table().push_back({"Resize/" + screen + "/" + kind, ms});
        table().push_back({"  of it laid out", layout});
    }
    void measureBoth(const std::string& screen) {
        measure(screen, "across", pf::Size(900, 1200));
        measure(screen, "within", pf::Size(1300, 768));
    }
};

void Resize(benchmark::State& state) {
    for (auto _ : state) {
        App app;
        // The first launch opens the builder.
        app.text("С");
        app.text("[•]", 2);
        app.go("ToTrainings");
        app.measureBoth("builder");
        app.go("TrainWords");
        app.measureBoth("words");
        app.go("TrainerBack");
        app.go("BuilderBack");
        app.go("BuilderBack");
        app.go("MainMenuLiguria");
        app.measureBoth("liguria");
        app.go("TrainerBack");
        app.go("MainMenuTwisters");
        app.measureBoth("twisters");
        app.go("TrainerBack");
        std::vector<std::string>& names = Common::getInstance()->patternsPathes;
        for (const char* consonant : {"р", "л", "с", "ш", "к", "т"})
            for (const char* vowel : {"а", "о", "ы", "у"})
                names.push_back(std::string("result_") + consonant + "_" + vowel);
        app.go("MainMenuFavorites");
        app.measureBoth("favorites");
        app.back();
        app.go("MainMenuProgress");
        app.measureBoth("progress");
    }
    for (const Row& row : table())
        if (row.name.rfind("Resize/", 0) == 0) state.counters[row.name + " p99_ms"] = percentile(row.ms, 0.99);
}

}  // namespace

BENCHMARK(Resize)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-34s %10s %10s %10s %6s\n", "", "median ms", "p99 ms", "max ms", "n");
    for (const Row& row : table())
        std::printf("%-34s %10.3f %10.3f %10.3f %6zu\n", row.name.c_str(), percentile(row.ms, 0.5),
                    percentile(row.ms, 0.99), percentile(row.ms, 1.0), row.ms.size());
    benchmark::Shutdown();
    return 0;
}
