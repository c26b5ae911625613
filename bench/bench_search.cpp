// Speed and memory of the word search over the shipped vocabulary.
//
//   KeyPress/<pattern>/<n>   one key press of a pattern (preparation and scan,
//                            no cache write) from an empty cache, the request
//                            holding the result of the presses before it
//   Straight/<pattern>       the last key press by the straightforward reading
//                            (StraightSearch.h); prints the engine's time for
//                            the same press and the speed-up
//   ReadCachedResult         reading back the cache file of [V] (~142,800 words);
//                            /document-parse-only: the file parsed into a
//                            RapidJSON document, the first half of the reading
//                            before (the baseline)
//   CacheText/<p>/<how>      the text of the cache file of [V] (~142,800 pairs)
//                            or of the fifth press of [C][V][C][V][C] (its
//                            ~720,000 syllables): "reused" into the worker's
//                            kept buffer, "fresh" into a new one, "rapidjson"
//                            by RapidJSON's Writer (the baseline)
//   AllThreeFilters/<p>      exclusion, position and repetition stages together
//                            over the ~142,800 words of [V] or [C]
//   PeakMemory               ru_maxrss of a separate process that types
//                            [C][V][C][V][C] through the real worker
//   CommandLine/[C][V][C]    the whole process of diction-search --count C V C
//                            against grep -c -F -f over the same syllables and
//                            the same vocabulary, run by run in turn (wall
//                            clock, medians; "ratio" is the median of the
//                            per-run ratios). Both write into a file: GNU grep
//                            with its output on /dev/null stops at the first
//                            match, which is not the work a user waits for.
//
// Run: ./bench/run, or build/bench/bench/bench_search after building the
// bench preset. The straightforward five-wildcard press takes about three
// minutes, so by default its scan is measured on every 20th word and scaled
// to all of them (its preparation is measured in full); set
// DICTION_BENCH_FULL_BASELINE=1 to scan every word instead.
//
// Sections: workspace and patterns - key presses - baseline - cached read and
// filters - peak memory - main.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchPatterns.h"
#include "bench/StraightSearch.h"
#include "engine/CacheText.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "engine/WordFilters.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "tests/support/ReferenceCacheText.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// --- Workspace and patterns ---------------------------------------------------

// A temporary data folder with the working vocabulary prepared from the
// shipped asset, as at a launch; removed at exit.
class Workspace {
public:
    Workspace() {
        pf::setLogToStderr(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "diction-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "bench_search: cannot make a temporary folder\n");
            std::exit(1);
        }
        m_folder = pattern + "/";
        pf::FileUtils& files = pf::FileUtils::getInstance();
        files.setupDirectories("diction-bench", m_folder);
        files.setSearchPaths({std::string(DICTION_SOURCE_DIR) + "/"});
        PrepareVocabulary(false);
        if (c_totalWords < 90000) {
            std::fprintf(stderr, "bench_search: res/all_words.txt has %d words; expected the full vocabulary\n",
                         c_totalWords);
            std::exit(1);
        }
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

int elementKind(const std::string& element) {
    return element == "V"   ? SYLLABLE_ELEMENT_VOWEL
           : element == "C" ? SYLLABLE_ELEMENT_CONSONANT
                            : SYLLABLE_ELEMENT_LETTER;
}

// What the builder hands the worker for the next key press: the previous
// result with nextName and elementAlternatives set.
void pressKey(WordsData& request, const std::string& element) {
    makePatternName(request, elementKind(element), element);
    request.elementAlternatives = getPatternsForType(elementKind(element), element);
}

// before[i]: the request as handed over for key press i + 1.
struct PatternStates {
    std::vector<WordsData> before;
    WordsData last;  // the result of the last press
};

std::map<std::string, PatternStates>& allStates() {
    static std::map<std::string, PatternStates> states;
    return states;
}

const PatternStates& statesOf(const Pattern& pattern) {
    PatternStates& states = allStates()[pattern.label];
    if (!states.before.empty()) return states;
    WordsData request;
    for (const std::string& element : pattern.elements) {
        pressKey(request, element);
        states.before.push_back(request);
        if (!runSearch(request)) {
            std::fprintf(stderr, "bench_search: the search of %s ended aborted\n", request.nextName.c_str());
            std::exit(1);
        }
    }
    states.last = std::move(request);
    return states;
}

// Median of `runs` timed engine searches of one key press, in seconds.
double engineSeconds(const WordsData& before, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        WordsData request = before;
        Clock::time_point start = Clock::now();
        runSearch(request);
        times.push_back(secondsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// --- Key presses -------------------------------------------------------------

void keyPress(benchmark::State& state, const WordsData* before) {
    size_t words = 0, full = 0, active = 0;
    for (auto _ : state) {
        WordsData request = *before;
        Clock::time_point start = Clock::now();
        bool completed = runSearch(request);
        state.SetIterationTime(secondsSince(start));
        if (!completed) {
            state.SkipWithError("the search ended aborted");
            break;
        }
        words = request.words.size();
        full = request.fullPatterns.size();
        active = request.activePatterns.size();
    }
    state.counters["words"] = double(words);
    state.counters["fullPatterns"] = double(full);
    state.counters["activePatterns"] = double(active);
}

void registerKeyPresses() {
    for (const Pattern& pattern : benchmarkPatterns()) {
        const PatternStates& states = statesOf(pattern);
        for (size_t i = 0; i < states.before.size(); ++i) {
            std::string name = "KeyPress/" + pattern.label + "/" + std::to_string(i + 1);
            benchmark::RegisterBenchmark(name.c_str(), keyPress, &states.before[i])
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.1)
                // NOTE: the medians of nine repetitions, as this machine's
                // host makes single runs up to half again slower for seconds.
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
    }
}

// --- Baseline ------------------------------------------------------------------

struct Ratio {
    double baseline = 0, engine = 0;
    bool sampled = false;
};

std::map<std::string, Ratio>& ratios() {
    static std::map<std::string, Ratio> figures;
    return figures;
}

// Every `stride`-th previous word, so the engine and the baseline can be
// compared on the same sample.
WordsData sampleOf(const WordsData& before, size_t stride) {
    WordsData sample = before;
    sample.words.clear();
    for (size_t i = 0; i < before.words.size(); i += stride) sample.words.push_back(before.words[i]);
    return sample;
}

// The baseline must find exactly what the engine finds, or the ratio means
// nothing.
bool sameResult(const WordsData& before, const straight::Scan& scan, const std::vector<std::string>& F, size_t stride) {
    WordsData engine = stride == 1 ? before : sampleOf(before, stride);
    runSearch(engine);
    std::vector<std::string> found(scan.found.begin(), scan.found.end());
    return engine.words == scan.words && engine.fullPatterns == F && engine.activePatterns == found;
}

void straightKeyPress(benchmark::State& state, const Pattern* pattern, size_t stride) {
    const WordsData& before = statesOf(*pattern).before.back();
    const double scale =
        double(before.words.size()) / double(std::max<size_t>(1, (before.words.size() + stride - 1) / stride));
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::string> F, A;
        Clock::time_point start = Clock::now();
        straight::prepare(before, F, A);
        double preparation = secondsSince(start);
        start = Clock::now();
        straight::Scan scan = straight::scan(before, A, c_work_vocabulary_path, stride);
        seconds = preparation + secondsSince(start) * scale;
        state.SetIterationTime(seconds);
        if (!sameResult(before, scan, F, stride)) {
            state.SkipWithError("the straightforward reading and the engine disagree");
            return;
        }
    }
    Ratio& ratio = ratios()[pattern->label];
    ratio = {seconds, engineSeconds(before, 9), stride > 1};
    state.counters["engine_ms"] = ratio.engine * 1000;
    state.counters["speedup"] = ratio.baseline / ratio.engine;
    state.counters["sampled_1_in"] = double(stride);
}

void registerBaselines() {
    const bool full = std::getenv("DICTION_BENCH_FULL_BASELINE") != nullptr;
    for (const Pattern& pattern : benchmarkPatterns()) {
        if (pattern.label != "[C][V][C]" && pattern.label != "[V][C][V][C]" && pattern.label != "[C][V][C][V][C]")
            continue;
        size_t stride = pattern.elements.size() == 5 && !full ? 20 : 1;
        std::string name = "Straight/" + pattern.label + "/" + std::to_string(pattern.elements.size());
        benchmark::RegisterBenchmark(name.c_str(), straightKeyPress, &pattern, stride)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

// --- Cached read and filters ------------------------------------------------------

const Pattern& patternNamed(const std::string& label) {
    for (const Pattern& pattern : benchmarkPatterns())
        if (pattern.label == label) return pattern;
    std::abort();
}

// The cache file of [V], written once.
const std::string& savedFileOfV() {
    static const std::string path = [] {
        const WordsData& result = statesOf(patternNamed("[V]")).last;
        saveWordsData(result);
        return c_patternsFolder + result.name;
    }();
    return path;
}

void readCachedResult(benchmark::State& state) {
    const WordsData& result = statesOf(patternNamed("[V]")).last;
    const std::string& path = savedFileOfV();
    size_t words = 0;
    for (auto _ : state) {
        WordsData request;
        Clock::time_point start = Clock::now();
        readSavedPatterns(request, path, true);
        state.SetIterationTime(secondsSince(start));
        words = request.words.size();
    }
    if (words != result.words.size()) state.SkipWithError("the cache file did not read back whole");
    state.counters["words"] = double(words);
}

// The baseline of the read: the file read and parsed into a document, as the
// reader before did before it copied the values out (so a lower bound of its
// time).
void readIntoDocument(benchmark::State& state) {
    const WordsData& result = statesOf(patternNamed("[V]")).last;
    const std::string& path = savedFileOfV();
    size_t words = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pf::FileUtils::ReadResult read = pf::FileUtils::getInstance().readFile(path);
        rapidjson::Document document;
        pf::parseJsonInsitu(document, read.text);
        state.SetIterationTime(secondsSince(start));
        words = document.IsObject() && document.HasMember("words") && document["words"].IsArray()
                    ? document["words"].Size()
                    : 0;
    }
    if (words != result.words.size()) state.SkipWithError("the cache file did not parse whole");
    state.counters["words"] = double(words);
}

// The cache file's text as RapidJSON's Writer makes it: the baseline.
size_t rapidJsonText(const WordsData& result) {
    rapidjson::StringBuffer buffer;
    harness::writeReferenceCacheText(buffer, result, c_timeStamp);
    return buffer.GetSize();
}

enum class TextHow {
    Reused,
    Fresh,
    RapidJson
};

void cacheText(benchmark::State& state, const Pattern* pattern, TextHow how) {
    const WordsData& result = statesOf(*pattern).last;
    CacheText kept;
    size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (how == TextHow::RapidJson) {
            bytes = rapidJsonText(result);
        } else if (how == TextHow::Fresh) {
            CacheText text;
            appendCacheFile(text, result, c_timeStamp);
            bytes = text.view().size();
        } else {
            kept.clear();
            appendCacheFile(kept, result, c_timeStamp);
            bytes = kept.view().size();
        }
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["pairs"] = double(result.words.size());
    state.counters["syllables"] = double(result.fullPatterns.size());
}

void drainMainThreadQueue() { pf::Director::getInstance()->getScheduler()->runFunctionsToPerform(); }

void allThreeFilters(benchmark::State& state, const Pattern* pattern) {
    const WordsData& result = statesOf(*pattern).last;
    size_t kept = 0;
    for (auto _ : state) {
        auto request = std::make_shared<WordsData>(result);
        request->excludedSound = "р";
        request->positionFilter = 2;
        request->repetitionFilter = 1;
        Clock::time_point start = Clock::now();
        applyFilters(request);
        state.SetIterationTime(secondsSince(start));
        kept = request->filteredWords.size();
        request.reset();
        drainMainThreadQueue();  // the posted completion holds the request
    }
    state.counters["words"] = double(result.words.size());
    state.counters["kept"] = double(kept);
}

void registerCacheAndFilters() {
    benchmark::RegisterBenchmark("ReadCachedResult/[V]", readCachedResult)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("ReadCachedResult/[V]/document-parse-only", readIntoDocument)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    for (const char* label : {"[V]", "[C][V][C][V][C]"})
        for (auto [how, suffix] : {std::pair{TextHow::Reused, "/reused"}, std::pair{TextHow::Fresh, "/fresh"},
                                   std::pair{TextHow::RapidJson, "/rapidjson"}}) {
            std::string name = std::string("CacheText/") + label + suffix;
            benchmark::RegisterBenchmark(name.c_str(), cacheText, &patternNamed(label), how)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true);
        }
    for (const char* label : {"[V]", "[C]"}) {
        std::string name = std::string("AllThreeFilters/") + label;
        benchmark::RegisterBenchmark(name.c_str(), allThreeFilters, &patternNamed(label))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}

// --- Peak memory ---------------------------------------------------------------------

long maxRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

// The child: a fresh process that types the five-wildcard pattern through the
// real worker (cache writes included), then reports its peak resident size.
int peakMemoryChild() {
    Workspace workspace;
    long before = maxRssKilobytes();
    std::string event;
    pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EVENT_PATTERN_CHANGE, [&event](pf::EventCustom*) { event = EVENT_PATTERN_CHANGE; });
    pf::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EVENT_PATTERN_REMOVE_LAST, [&event](pf::EventCustom*) { event = EVENT_PATTERN_REMOVE_LAST; });
    auto request = std::make_shared<WordsData>();
    for (const std::string& element : patternNamed("[C][V][C][V][C]").elements) {
        pressKey(*request, element);
        event.clear();
        if (!GetWordsListAsync(request)) return 1;
        while (event.empty()) {
            drainMainThreadQueue();
            usleep(200);
        }
        if (event != EVENT_PATTERN_CHANGE) return 1;
    }
    std::printf("%ld %ld %zu\n", before, maxRssKilobytes(), request->fullPatterns.size());
    return 0;
}

std::string selfPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

void peakMemory(benchmark::State& state) {
    long before = 0, peak = 0;
    size_t syllables = 0;
    for (auto _ : state) {
        std::string command = selfPath();
        command.insert(0, 1, '\'');
        command.append("' --peak-memory");
        FILE* child = popen(command.c_str(), "r");
        int fields = child ? std::fscanf(child, "%ld %ld %zu", &before, &peak, &syllables) : 0;
        if (!child || pclose(child) != 0 || fields != 3) {
            state.SkipWithError("the measuring process failed");
            return;
        }
    }
    state.counters["peak_MB"] = double(peak) / 1024;
    state.counters["before_search_MB"] = double(before) / 1024;
    state.counters["fullPatterns"] = double(syllables);
}

// --- Command line ------------------------------------------------------------------

extern "C" char** environ;

// Wall-clock seconds of one run of `args` with its output written into the
// file `output` (emptied first); negative when it could not be run or did not
// exit with 0 (grep's 1, "no line", counts as success too).
// NOTE: not /dev/null: GNU grep sees that its output is thrown away and stops
// at the first match, reading a thirtieth of the vocabulary.
double runProcessSeconds(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
    return secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void commandLine(benchmark::State& state) {
    const WordsData& result = statesOf(patternNamed("[C][V][C]")).last;
    const std::string syllables = std::filesystem::temp_directory_path() / "diction-bench-cvc.txt";
    std::string text;
    for (std::string_view syllable : result.fullPatterns) text.append(syllable).append("\n");
    pf::FileUtils::getInstance().writeStringToFile(text, syllables);
    const std::string vocabulary = std::string(DICTION_SOURCE_DIR) + "/res/all_words.txt";
    const std::vector<std::string> search = {std::string(DICTION_BINARY_DIR) + "/tools/diction-search/diction-search",
                                             "--vocabulary",
                                             vocabulary,
                                             "--count",
                                             "C",
                                             "V",
                                             "C"};
    const std::vector<std::string> grep = {"grep", "-c", "-F", "-f", syllables, vocabulary};
    const std::string output = std::filesystem::temp_directory_path() / "diction-bench-cvc-count.txt";
    // The count the last run of a program wrote: both read the whole vocabulary
    // (grep's lines and the search's words differ a little: the header lines,
    // and words the search does not take).
    auto countWritten = [&] { return std::atof(pf::FileUtils::getInstance().getStringFromFile(output).c_str()); };
    double grepCount = 0, searchCount = 0;
    const int runs = 21;
    std::vector<double> searchTimes, grepTimes, ratios;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            // In turn, each first every other time, so a slow spell of the
            // host weighs on both alike.
            double g = 0, d = 0;
            auto runGrep = [&] {
                g = runProcessSeconds(grep, output);
                grepCount = countWritten();
            };
            auto runSearch = [&] {
                d = runProcessSeconds(search, output);
                searchCount = countWritten();
            };
            if (i % 2 == 0) {
                runGrep();
                runSearch();
            } else {
                runSearch();
                runGrep();
            }
            if (g <= 0 || d <= 0) {
                state.SkipWithError("diction-search or grep could not be run");
                return;
            }
            grepTimes.push_back(g);
            searchTimes.push_back(d);
            ratios.push_back(d / g);
        }
        state.SetIterationTime(median(searchTimes));
    }
    std::filesystem::remove(syllables);
    std::filesystem::remove(output);
    state.counters["grep_lines"] = grepCount;
    state.counters["search_words"] = searchCount;
    state.counters["grep_ms"] = median(grepTimes) * 1000;
    state.counters["search_ms"] = median(searchTimes) * 1000;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}

// --- Main ------------------------------------------------------------------------------

void printRatios() {
    if (ratios().empty()) return;
    std::printf("\nStraightforward reading / engine, last key press (medians of this run):\n");
    for (const auto& [label, ratio] : ratios())
        std::printf("  %-18s %10.1f ms / %7.3f ms = %8.0fx%s\n", label.c_str(), ratio.baseline * 1000,
                    ratio.engine * 1000, ratio.baseline / ratio.engine,
                    ratio.sampled ? "  (baseline scan sampled 1 in 20, scaled)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--peak-memory") == 0) return peakMemoryChild();
    benchmark::Initialize(&argc, argv);
    Workspace workspace;
    registerKeyPresses();
    registerBaselines();
    registerCacheAndFilters();
    benchmark::RegisterBenchmark("PeakMemory/[C][V][C][V][C]", peakMemory)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CommandLine/[C][V][C]", commandLine)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    printRatios();
    benchmark::Shutdown();
    return 0;
}
