// The practice history's and the worksheets' bounds.
//
//   ProgressFirstFrame   the tap on "Прогресс" in the main menu to the first
//                        frame of the progress screen drawn, with three years
//                        of history (10,000 trainings) loaded, in a headless
//                        run of the real application at 1080x1920 (the
//                        statistics, the rows and the frame; repeated 40 times)
//   HistoryWrite         one training written (one INSERT, its own
//                        transaction, WAL, synchronous=NORMAL) into a file of
//                        10,000 rows, on the thread that writes; and the
//                        main thread's part, History::record(), which queues it
//   Worksheet1000        an A4 worksheet of 1,000 words with accents
//   WorksheetWhole       the worksheet of the whole C V C result (141,056
//                        words, as diction-search finds them): time, and the
//                        peak memory above the process holding the list
//
// Each prints median, p99 and max (milliseconds) in the table at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchStats.h"
#include "engine/WordStress.h"
#include "history/History.h"
#include "history/HistoryStore.h"
#include "history/ProgressStats.h"
#include "launch/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Driver.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "progress/ProgressScene.h"
#include "worksheet/Worksheet.h"

namespace {

using bench::Clock;
using bench::msSince;
using bench::percentile;

struct Row {
    std::string name;
    std::vector<double> ms;
    std::string note;
};
std::vector<Row>& table() {
    static std::vector<Row> rows;
    return rows;
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& ms, std::string note = "") {
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    table().push_back({name, ms, std::move(note)});
}

std::string temporaryFolder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

// Three years of practice: about nine trainings a day, of words, syllables
// and twisters of the common sounds.
void writeYears(const std::string& path, int count) {
    HistoryStore store;
    if (store.open(path).outcome != HistoryStore::Opened::Outcome::OPENED) std::abort();
    const char* patterns[] = {"result_р_2", "result_ш_2_21", "result_л", "result_ж_2_-р", "result_3_2"};
    const char* sounds[] = {"Р", "Л", "Ш", ""};
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::string reason;
    for (int i = 0; i < count; ++i) {
        TrainingRecord record;
        record.startedAt = now - int64_t{3} * 365 * 86400 + int64_t{i} * (3 * 365 * 86400 / count);
        record.duration = 60 + (i * 37) % 900;
        record.endedAt = record.startedAt + record.duration + 20;
        record.utcOffset = 3 * 3600;
        record.mode = i % 4 == 3 ? kModeTwisters : kModeWords;
        if (record.mode == kModeTwisters) record.sound = sounds[i % 4];
        else record.pattern = patterns[i % 5];
        record.pages = 3;
        record.words = 40;
        if (!store.add(record, reason)) std::abort();
    }
}

// --- The progress screen ----------------------------------------------------------

void ProgressFirstFrame(benchmark::State& state) {
    pf::setLogToStderr(false);
    pf::Director::reset();
    pf::Application::getInstance().resetForTests();
    auto clock = std::make_shared<pf::ManualClock>();
    pf::setClock(clock);
    const std::string folder = temporaryFolder("diction-progress");
    pf::FileUtils& files = pf::FileUtils::getInstance();
    files.setupDirectories("diction-progress", folder);
    writeYears(files.getWritablePath() + "history.sqlite3", 10000);
    pf::Settings::getInstance().load();
    pf::Settings::getInstance().setIntegerForKey("app_launches_counter", 5);  // the main menu first
    pf::Settings::getInstance().flush();
    files.setSearchPaths({std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
    auto driver = std::make_unique<pf::Driver>();
    pf::RunOptions options;
    options.headless = true;
    options.dataDir = folder;
    options.frame = pf::Size(1080, 1920);
    pf::Application& application = pf::Application::getInstance();
    application.setOptions(options);
    AppDelegate delegate;
    application.setDelegate(&delegate);
    delegate.initSurfaceAttributes();
    if (!delegate.applicationDidFinishLaunching()) std::abort();
    driver->waitIdle(30);
    if (!History::current() || History::current()->records().size() != 10000) std::abort();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            const auto start = Clock::now();
            // The tap's release is handled in the frame the driver steps; the
            // scene is built there and its first frame drawn in the next.
            if (!driver->tapNode("MainMenuProgress")) std::abort();
            driver->step();
            ms.push_back(msSince(start));
            if (!ProgressScene::getInstance() || ProgressScene::getInstance()->stats().trainingCount != 10000)
                std::abort();
            driver->waitIdle(30);
            driver->keyBack();
            driver->waitIdle(30);
        }
    }
    report(state, "ProgressFirstFrame (10,000 trainings, 1080x1920)", ms);
    driver.reset();
    pf::Director::reset();
    application.resetForTests();
    std::filesystem::remove_all(folder);
}

// --- Writing a training -------------------------------------------------------------

void HistoryWrite(benchmark::State& state) {
    const std::string folder = temporaryFolder("diction-history");
    const std::string path = folder + "history.sqlite3";
    writeYears(path, 10000);
    HistoryStore store;
    if (store.open(path).outcome != HistoryStore::Opened::Outcome::OPENED) std::abort();
    std::vector<double> write, queue;
    std::string reason;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            TrainingRecord record;
            record.startedAt = 1800000000 + i;
            record.endedAt = record.startedAt + 100;
            record.duration = 95;
            record.mode = kModeWords;
            record.pattern = "result_р_2_21";
            const auto start = Clock::now();
            if (!store.add(record, reason)) std::abort();
            write.push_back(msSince(start));
        }
    }
    store.close();
    {
        // The main thread's part: queueing the row for the writer thread.
        History history(
            path, [](std::function<void()>) {}, nullptr);
        for (int i = 0; i < 500; ++i) {
            TrainingRecord record;
            record.mode = kModeWords;
            record.duration = 95;
            const auto start = Clock::now();
            history.record(record);
            queue.push_back(msSince(start));
        }
    }
    const size_t slowest = static_cast<size_t>(std::max_element(write.begin(), write.end()) - write.begin());
    report(state, "HistoryWrite (one row, on the writer thread)", write,
           "the slowest is write " + std::to_string(slowest + 1));
    report(state, "History::record (main thread, queues the row)", queue);
    std::filesystem::remove_all(folder);
}

// --- Worksheets -----------------------------------------------------------------------

void Worksheet1000(benchmark::State& state) {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    files.setSearchPaths({std::string(DICTION_SOURCE_DIR) + "/"});
    WordStress::loadSharedFrom(files.fullPathForFilename("res/word_stress.bin"));
    // A thousand words of the vocabulary, the first two letters as the syllable.
    std::ifstream vocabulary(files.fullPathForFilename("res/all_words.txt"));
    std::string line;
    std::getline(vocabulary, line);
    std::getline(vocabulary, line);
    std::vector<WorksheetItem> items;
    while (items.size() < 1000 && std::getline(vocabulary, line)) {
        WorksheetItem item{line, line.substr(0, std::min<size_t>(4, line.size())), {}, -1};
        if (auto facts = WordStress::shared().find(line)) {
            item.stressed = facts->stressed;
            item.yo = facts->yo;
        }
        items.push_back(std::move(item));
    }
    WorksheetSetup setup;
    setup.title = "Шаблон: Р гл.";
    setup.subtitle = worksheetDate(std::time(nullptr)) + " · " + worksheetCount(items.size(), false);
    setup.regularFont = files.fullPathForFilename("fonts/Ubuntu-Regular.ttf");
    setup.boldFont = files.fullPathForFilename("fonts/Ubuntu-Bold.ttf");
    const std::string folder = temporaryFolder("diction-worksheet");
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            const WorksheetResult result = writeWorksheet(folder + "words.pdf", setup, items.size(),
                                                          [&items](size_t k, WorksheetItem& out) { out = items[k]; });
            ms.push_back(msSince(start));
            if (!result.ok) std::abort();
        }
    }
    report(state, "Worksheet1000 (13 pages, synced)", ms);
    std::filesystem::remove_all(folder);
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key) + 1) / 1024.0;
    return 0;
}

// The C V C result as diction-search prints it (word, tab, syllable).
std::vector<WorksheetItem> wholeResult(const std::string& file) {
    const std::string program = std::string(DICTION_BINARY_DIR) + "/tools/diction-search/diction-search";
    std::vector<char*> argv;
    std::vector<std::string> args = {program, "C", "V", "C"};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    std::vector<WorksheetItem> items;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        WorksheetItem item{line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1), {}, -1};
        if (auto facts = WordStress::shared().find(item.text)) {
            item.stressed = facts->stressed;
            item.yo = facts->yo;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The whole C V C result as one worksheet, in this process: the time, and
// the peak memory above what the process held with the list in hand (the
// kernel's high-water mark is reset just before, /proc/self/clear_refs 5).
void WorksheetWhole(benchmark::State& state) {
    const std::string folder = temporaryFolder("diction-worksheet");
    std::vector<WorksheetItem> items = wholeResult(folder + "cvc.txt");
    if (items.size() != 141056) std::abort();
    pf::FileUtils& files = pf::FileUtils::getInstance();
    WorksheetSetup setup;
    setup.title = "Шаблон: согл. гл. согл.";
    setup.subtitle = worksheetDate(std::time(nullptr)) + " · " + worksheetCount(items.size(), false);
    setup.regularFont = files.fullPathForFilename("fonts/Ubuntu-Regular.ttf");
    setup.boldFont = files.fullPathForFilename("fonts/Ubuntu-Bold.ttf");
    std::vector<double> ms, extraMb;
    int pages = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            std::ofstream("/proc/self/clear_refs") << "5";
            const double before = statusMb("VmRSS:");
            const auto start = Clock::now();
            const WorksheetResult result = writeWorksheet(folder + "cvc.pdf", setup, items.size(),
                                                          [&items](size_t k, WorksheetItem& out) { out = items[k]; });
            ms.push_back(msSince(start));
            extraMb.push_back(statusMb("VmHWM:") - before);
            if (!result.ok) std::abort();
            pages = result.pages;
        }
    }
    char note[160];
    std::snprintf(note, sizeof note, "%d pages; peak memory %.1f MB above the process with the list (max of %zu)",
                  pages, percentile(extraMb, 1.0), extraMb.size());
    state.counters["extra_MB"] = percentile(extraMb, 1.0);
    report(state, "WorksheetWhole (C V C, 141,056 words)", ms, note);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(ProgressFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HistoryWrite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Worksheet1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WorksheetWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-52s %10s %10s %10s %6s\n", "", "median ms", "p99 ms", "max ms", "n");
    for (const Row& row : table())
        std::printf("%-52s %10.3f %10.3f %10.3f %6zu  %s\n", row.name.c_str(), percentile(row.ms, 0.5),
                    percentile(row.ms, 0.99), percentile(row.ms, 1.0), row.ms.size(), row.note.c_str());
    benchmark::Shutdown();
    return 0;
}
