// Recording and its analysis:
//   BM_AnalysisOf10Seconds   the analysis of a 10 s reading (bound: 30 ms)
//   BM_ComparisonFrame       a headless 1080 x 1920 frame with the comparison
//                            panel of two 10 s readings (bound: 2 ms a frame)
//   BM_Take120Seconds        a 120 s take through SDL's disk driver: samples
//                            lost or repeated (bound: none), the longest call
//                            of the main thread (start, level, stop), the
//                            memory it took and the size of its Ogg Opus
//                            (bound: 10 MB)
// Tails (p99, max) are counters beside the mean.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/Constants.h"
#include "audio/Analysis.h"
#include "audio/Takes.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Scene.h"
#include "trainer/RecordingComparison.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes the times by value, so sorting leaves the caller's order alone. With an even count p50 is
// the upper of the two middle samples.
void reportTails(benchmark::State& state, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    // An index rounded down: 300 samples give 297, so two larger times lie above it. The clamp
    // keeps the index inside the vector.
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["max_ms"] = times.back();
}

// Ten seconds of "speech": syllable-long voiced bursts with a gliding pitch,
// short gaps and two pauses, over room noise.
std::vector<int16_t> reading(double seconds, unsigned seed) {
    // The seed feeds only the noise. Syllables, pauses and pitch depend on the time alone, so
    // readings made with different seeds share the same voiced pattern.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<int16_t> out;
    const int rate = audio::kTakeRate;
    double phase = 0;
    for (size_t i = 0, n = static_cast<size_t>(seconds * rate); i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Each 0.22 s syllable is voiced for its first 0.16 s: at t = 0.40 the remainder is 0.18,
        // so that sample holds only noise.
        const double inSyllable = std::fmod(t, 0.22);
        const bool pause = std::fmod(t, 4.0) > 3.5;
        const bool voiced = !pause && inSyllable < 0.16;
        const double hz = 110 + 30 * std::sin(t * 1.3);
        // The phase is summed sample by sample because the pitch glides between 80 and 140 Hz; the
        // sum keeps the wave free of jumps as hz changes.
        phase += 2 * 3.14159265 * hz / rate;
        // The two weights add up to 1, so the voice stays within 9000 and, with the noise, within
        // 9012, which fits 16 bits.
        const double v = voiced ? 9000 * (0.7 * std::sin(phase) + 0.3 * std::sin(2 * phase)) : 0;
        out.push_back(static_cast<int16_t>(v + noise(random)));
    }
    return out;
}

void BM_AnalysisOf10Seconds(benchmark::State& state) {
    const std::vector<int16_t> take = reading(10, 1);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        audio::Analysis analysis = audio::analyze(take, audio::kTakeRate, 40);
        // Keeps the compiler from dropping an analysis whose result nobody reads.
        benchmark::DoNotOptimize(analysis);
        times.push_back(millisecondsSince(start));
    }
    reportTails(state, times);
}

void BM_ComparisonFrame(benchmark::State& state) {
    pf::Director::reset();
    auto clock = std::make_shared<pf::ManualClock>();
    // A clock moved by hand advances one animation interval per frame, however long the drawing
    // takes.
    pf::setClock(clock);
    pf::FileUtils::getInstance().setSearchPaths(
        {std::string(DICTION_BINARY_DIR) + "/assets/", std::string(DICTION_SOURCE_DIR) + "/"});
    auto view = pf::View::createHeadless(pf::Size(1080, 1920));
    view->setDesignResolutionSize(1080, 1920, pf::ResolutionPolicy::NO_BORDER);
    pf::Director* director = pf::Director::getInstance();
    director->setOpenGLView(view);
    director->setClearColor(pf::Color4F(1, 1, 1, 1));
    auto scene = pf::Scene::create();
    const audio::Analysis model = audio::analyze(reading(10, 2), audio::kTakeRate, 40);
    const audio::Analysis take = audio::analyze(reading(10, 3), audio::kTakeRate, 40);
    auto panel = RecordingComparison::create(pf::Size(1040, 900), 30);
    panel->setPosition(20, 300);
    // Filling the panel is timed once, apart from the frames, and reported as show_ms.
    const auto built = Clock::now();
    panel->show(model, take);
    state.counters["show_ms"] = millisecondsSince(built);
    scene->addChild(panel);
    director->runWithScene(scene);
    director->mainLoop(true);  // the first frame loads the fonts
    std::vector<double> times;
    for (auto _ : state) {
        // The clock moves before the timer starts, so only the main loop's own work is counted.
        clock->advance(director->getAnimationInterval());
        const auto start = Clock::now();
        director->mainLoop(true);
        times.push_back(millisecondsSince(start));
    }
    reportTails(state, times);
    pf::Director::reset();
}

// Resident memory from Linux's process status. The offset 6 skips "VmRSS:"; atol then passes over
// the blanks and stops at the unit. Without the file or the line the answer is 0.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Feeds a known ramp through the capture, then compares what comes back with it by position.
void BM_Take120Seconds(benchmark::State& state) {
    // A counting ramp, so that a lost or repeated sample shows as a step
    // other than one.
    const std::string input = "/tmp/diction-bench-take.raw";
    const size_t count = static_cast<size_t>(audio::kMaxTakeSeconds * audio::kTakeRate);
    {
        std::vector<int16_t> ramp(count);
        // Wrapping at 30000 keeps the ramp inside 16 bits, so the fall from 29999 to 0 is
        // expected; the check below uses the same formula.
        for (size_t i = 0; i < count; ++i) ramp[i] = static_cast<int16_t>(i % 30000);
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(ramp.data()), static_cast<std::streamsize>(count * 2));
    }
    // Set before the driver restarts, because SDL reads its driver choice from the environment
    // when audio is initialised.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/tmp/diction-bench-out.raw", 1);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    pf::Director::reset();
    pf::AudioPlayer::restartDriver();
    std::vector<double> mainThread;
    size_t wrong = 0, bytes = 0;
    long memory = 0;
    for (auto _ : state) {
        // Taken before the capture starts; the second reading comes after encoding, while the
        // samples are still held, so they count in the growth.
        const long before = residentKilobytes();
        auto start = Clock::now();
        if (!pf::AudioCapture::start(audio::kTakeRate, audio::kMaxTakeSeconds)) {
            state.SkipWithError("no capture device");
            return;
        }
        mainThread.push_back(millisecondsSince(start));
        while (!pf::AudioCapture::isFull()) {
            start = Clock::now();
            benchmark::DoNotOptimize(pf::AudioCapture::level());
            mainThread.push_back(millisecondsSince(start));
            // The wait lies outside the timed spans; only the level call goes into the main
            // thread's times.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        start = Clock::now();
        std::vector<int16_t> samples = pf::AudioCapture::stop();
        mainThread.push_back(millisecondsSince(start));
        // Each sample is compared with its own index, so one lost sample also makes those after it
        // count as wrong: if sample 5 is dropped, position 5 holds 6.
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i] != static_cast<int16_t>(i % 30000)) ++wrong;
        // Samples missing at the end count as wrong too. The min keeps the unsigned subtraction
        // from wrapping when the take is longer than the ramp.
        wrong += count - std::min(count, samples.size());
        std::string error;
        // Holds the size from the latest iteration, whereas wrong adds up over all of them and
        // memory keeps the largest growth.
        bytes = audio::encodeOpus(samples, audio::kTakeRate, error).size();
        memory = std::max(memory, residentKilobytes() - before);
    }
    reportTails(state, mainThread);
    state.counters["samples_wrong"] = static_cast<double>(wrong);
    state.counters["opus_kB"] = static_cast<double>(bytes) / 1024;
    state.counters["memory_MB"] = static_cast<double>(memory) / 1024;
    pf::Director::reset();
}

}  // namespace

// Fixed iteration counts give the tail counters a known number of samples; with 100 analyses p99
// is index 99, the same as the maximum.
BENCHMARK(BM_AnalysisOf10Seconds)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ComparisonFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Take120Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
