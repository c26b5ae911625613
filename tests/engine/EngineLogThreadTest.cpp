// The engine's log lines, byte for byte and in order: people read them to
// follow a search, and the formats are part of what the engine promises. Each
// case compares the whole captured log, so a missing, extra or reordered line
// fails as well as a changed format.
#include <atomic>
#include <functional>
#include <thread>

#include "EngineFixture.h"
#include "engine/EngineEvents.h"
#include "engine/FavoritesStore.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "support/LogCapture.h"

using Lines = std::vector<std::string>;

class EngineLogThreadTest : public EngineFixture {
protected:
    // The lines `action` logs.
    template <class Action>
    Lines logOf(Action&& action) {
        harness::LogCapture log(true);
        action();
        return log.lines();
    }
};

TEST_F(EngineLogThreadTest, LaunchPreparationAndTwisterSource) {
    writeFile("res/all_words.txt", "1\n2\nрама\nмир\n");
    writeFile("res/all_twisters", "{\"objects\":[]}");
    EXPECT_EQ(logOf([] { PrepareVocabulary(false); }), (Lines{"path to work vocabulary: " + m_dir + "data/f9274n",
                                                              "path to patterns: " + m_dir + "data/patterns_h3B/"}));
    EXPECT_EQ(logOf([] { PrepareVocabulary(false); }), Lines{});  // once per process
    std::vector<std::string> twisters;
    EXPECT_EQ(logOf([&] { GetTwisters(twisters, {}); }), (Lines{"path to twisters: " + m_dir + "res/all_twisters",
                                                                "path to work vocabulary: " + m_dir + "data/f6g14s"}));
    EXPECT_EQ(logOf([&] { GetTwisters(twisters, {"Р"}); }), Lines{});
    EXPECT_EQ(logOf([] { getPatternsForType(SYLLABLE_ELEMENT_RESERVED, "р"); }), Lines{"not realized yet"});
}

TEST_F(EngineLogThreadTest, FavoritesStore) {
    writeFile("res/all_words.txt", "1\n0\n");
    writeFile("res/result_2_р_ы", "{}");
    std::vector<std::string> list;
    FavoritesStore store(list);
    const std::string folder = m_dir + "data/patterns_h3B/";
    struct Case {
        std::function<void()> action;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {[&] { store.initPatternsPathes(true); },
         {"path to work vocabulary: " + m_dir + "data/f9274n", "path to patterns: " + folder,
          "Data for save Favorites Patterns result_2_р_ы", "load saved patterns complete. Found 1 patterns"}},
        {[&] { store.updatePatternsPathes("result_2_р_ы"); }, {"pattern result_2_р_ы is saved already"}},
        {[&] { store.updatePatternsPathes(""); }, {"pattern  is saved already"}},
        {[&] { store.updatePatternsPathes("result_р"); }, {"Data for save Favorites Patterns result_2_р_ы result_р"}},
        {[&] { store.removePatternFromPathes("result_2_р_ы"); },
         {"try to remove saved pattern result_2_р_ы", "Data for save Favorites Patterns result_р"}},
        {[&] { store.removePatternFromPathes(""); }, {"Data for save Favorites Patterns result_р"}},
        {[&] { store.removePatternFromPathes("result_р"); },
         {"try to remove saved pattern result_р", "Data for save Favorites Patterns "}},
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(logOf(cases[i].action), cases[i].lines) << "case " << i;
}

TEST_F(EngineLogThreadTest, CacheFilesAndTheMerge) {
    useVocabulary({"рама"});
    WordsData saved;
    saved.name = "result_р";
    saved.words = {{"рама", "р"}};
    saveWordsData(saved);
    const std::string good = c_patternsFolder + "result_р";
    const std::string bad = writeFile("data/patterns_h3B/result_м", "{\"words\":[");
    auto request = std::make_shared<WordsData>();
    request->savedPaths = {good, bad, good};
    std::atomic<bool> completed{false};
    request->onComplete = [&] { completed.store(true); };
    // The bad file raises the abort flag: the walk of the last file stops at
    // once, but its line is still logged.
    EXPECT_EQ(logOf([&] {
                  ASSERT_TRUE(GetSavedWordsAsync(request));
                  while (!completed.load()) std::this_thread::yield();
              }),
              (Lines{"try to read " + good + " template", "try to read " + bad + " template",
                     "error parse saved file " + bad, "try to read " + good + " template"}));
}

TEST_F(EngineLogThreadTest, FilterStagesReportTheirSizes) {
    struct Case {
        std::string sound;
        int position, repetition;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"п",
         1,
         2,
         {"Exclude п filter was applied: was 3\tbecome 2", "Position filter was applied: was 2\tbecome 1",
          "Quantity templates filter was applied: was 1\tbecome 0"}},
        {"Ж", 0, 0, {"Exclude Ж filter was applied: was 3\tbecome 3"}},  // the sound as typed
        {"",
         3,
         1,
         {"Position filter was applied: was 3\tbecome 1", "Quantity templates filter was applied: was 1\tbecome 1"}},
        {"", 0, 0, {}},
    };
    for (const Case& c : cases) {
        auto request = std::make_shared<WordsData>();
        request->words = {{"рама", "ра"}, {"мрак", "ра"}, {"пара", "ра"}};
        request->activePatterns = {"ра"};
        request->excludedSound = c.sound;
        request->positionFilter = c.position;
        request->repetitionFilter = c.repetition;
        EXPECT_EQ(logOf([&] { ASSERT_EQ(applyFiltersAndWait(request), EVENT_FILTER_APPLIED); }), c.lines)
            << "sound '" << c.sound << "' position " << c.position << " repetition " << c.repetition;
    }
}

TEST_F(EngineLogThreadTest, SearchStepsAndCacheHit) {
    useVocabulary({"жук", "ужин", "жжёт", "мир"});
    auto request = std::make_shared<WordsData>();
    EXPECT_EQ(logOf([&] { ASSERT_EQ(searchElement(request, 0, "ж"), EVENT_PATTERN_CHANGE); }),
              (Lines{"Before parse W:4, F:1, A:1", "After parse W:3, f:1, A:1"}));
    // F and A are both [ж]: each extension by the 23 consonants drops жй,
    // жф, жх, жш, жщ.
    EXPECT_EQ(logOf([&] { ASSERT_EQ(searchElement(request, 3, "[•]"), EVENT_PATTERN_CHANGE); }),
              (Lines{"syllables skiped 5 from 23", "syllables skiped 5 from 23", "Before parse W:4, F:18, A:18",
                     "After parse W:1, f:18, A:1"}));
    auto again = std::make_shared<WordsData>();
    again->name = "result_ж";
    EXPECT_EQ(logOf([&] { ASSERT_EQ(searchElement(again, 3, "[•]"), EVENT_PATTERN_CHANGE); }),
              Lines{"Saved wordData result\t\t 1 - 18 - 1"});
}

// An abort raised while the full syllables are extended stops there: the
// active ones are not extended after it, so only one "syllables skiped" line.
TEST_F(EngineLogThreadTest, AbortWhileExtendingFullPatternsSkipsTheActiveOnes) {
    useVocabulary({"жук", "мир"});
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "ж"), EVENT_PATTERN_CHANGE);
    WorkerHooks hooks;
    hooks.setProgress = [](float, unsigned long, unsigned long, std::string_view) { AbortParseAsync(); };
    setWorkerHooks(hooks);
    EXPECT_EQ(logOf([&] { ASSERT_EQ(searchElement(request, 3, "[•]"), EVENT_PATTERN_REMOVE_LAST); }),
              Lines{"syllables skiped 0 from 23"});
}
