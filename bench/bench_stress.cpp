// The stress table and the accents it draws:
//   LoadStressTable    reading and checking res/word_stress.bin, as the launch
//                      does; counters: the resident memory it adds (KB, the
//                      first load in the process) and the tail of the loads.
//   PageWithAccents /  one page of the words trainer (13 words in the bold
//   PageWithoutAccents font at 1080 x 1920) filled anew and drawn, with and
//                      without stress marks; the difference is the accents'
//                      cost. Counters: median, p99 and max of the iterations.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/WordStress.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/RichText.h"
#include "platform/Scene.h"

namespace {

const std::string kTable = std::string(DICTION_SOURCE_DIR) + "/res/word_stress.bin";

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Median, p99 and max of the iterations' times, in milliseconds.
void reportTails(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
}

void BM_LoadStressTable(benchmark::State& state) {
    const long before = residentKilobytes();
    WordStress::loadSharedFrom(kTable);
    state.counters["resident_kb"] = double(residentKilobytes() - before);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(WordStress::loadSharedFrom(kTable));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (WordStress::shared().empty()) state.SkipWithError("the stress table did not load");
    reportTails(state, ms);
}

// The words of a frequent first page, each as the trainer shows it.
const std::vector<std::string> kWords = {"который", "город",  "время", "река",   "район",   "другой",    "группа",
                                         "работа",  "второй", "игра",  "страна", "русский", "территория"};

void drawPage(benchmark::State& state, bool accents) {
    pf::Director::reset();
    auto clock = std::make_shared<pf::ManualClock>();
    pf::setClock(clock);
    pf::FileUtils::getInstance().setSearchPaths({std::string(DICTION_SOURCE_DIR) + "/"});
    WordStress::loadSharedFrom(kTable);
    pf::Director* director = pf::Director::getInstance();
    auto view = pf::View::createHeadless(pf::Size(1080, 1920));
    view->setDesignResolutionSize(1080, 1920, pf::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    director->setClearColor(pf::Color4F(1, 1, 1, 1));
    auto scene = pf::Scene::create();
    std::vector<pf::Ptr<pf::RichText>> cells;
    for (size_t i = 0; i < kWords.size(); ++i) {
        auto text = pf::RichText::create();
        text->setPosition(540, 1700 - 100.f * float(i));
        scene->addChild(text);
        cells.push_back(text);
    }
    director->runWithScene(scene);
    director->mainLoop(true);
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new page: every cell's text is made again, so every word is
        // rendered again (the shown texts differ from round to round).
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::string& word = kWords[(i + size_t(round)) % kWords.size()];
            const std::string shown = accents ? WordStress::shared().stressedForm(word) : word;
            cells[i]->removeAllElements();
            cells[i]->pushBackElement(
                pf::RichElementText::create(0, pf::Color3B(66, 66, 66), 255, shown, "fonts/Ubuntu-Bold.ttf", 77));
        }
        ++round;
        clock->advance(director->getAnimationInterval());
        director->mainLoop(true);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportTails(state, ms);
    pf::Director::reset();
}

void BM_PageWithAccents(benchmark::State& state) { drawPage(state, true); }
void BM_PageWithoutAccents(benchmark::State& state) { drawPage(state, false); }

}  // namespace

BENCHMARK(BM_LoadStressTable)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageWithoutAccents)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PageWithAccents)->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
