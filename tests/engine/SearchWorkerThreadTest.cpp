// The search worker's edge cases: what the log, the events, the request and
// the cache show.
#include <mutex>
#include <set>
#include <utility>

#include "EngineFixture.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/SyllableExtension.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"
#include "support/LogCapture.h"

class SearchWorkerThreadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        useVocabulary({"рама", "окно", "мама", "жук", "ёж", "юнга", "яр", "ёж"});
    }
};

TEST_F(SearchWorkerThreadTest, FirstLetterFindsWordsInFileOrderAndCachesThem) {
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->name, "result_р");
    EXPECT_EQ(request->fullPatterns, std::vector<std::string>{"р"});
    EXPECT_EQ(request->activePatterns, std::vector<std::string>{"р"});
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"рама", "р"}, {"яр", "р"}}));
    EXPECT_TRUE(fileExists(c_patternsFolder + "result_р"));
}

TEST_F(SearchWorkerThreadTest, AnyVowelPairsEachWordWithItsFirstVowelInListOrder) {
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 2, "[•]"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->fullPatterns, VOWELS);
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"рама", "а"},
                                                     {"окно", "о"},
                                                     {"мама", "а"},
                                                     {"жук", "у"},
                                                     {"ёж", "ё"},
                                                     {"юнга", "а"},
                                                     {"яр", "я"},
                                                     {"ёж", "ё"}}));
    // Byte order: ё (d1 91) after я (d1 8f).
    EXPECT_EQ(request->activePatterns, (std::vector<std::string>{"а", "о", "у", "я", "ё"}));
}

TEST_F(SearchWorkerThreadTest, WildcardAfterLetterSkipsForbiddenPairs) {
    harness::LogCapture log(true);
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "ж"), EVENT_PATTERN_CHANGE);
    ASSERT_EQ(searchElement(request, 3, "[•]"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->name, "result_ж_3");
    EXPECT_EQ(request->fullPatterns.size(), 18u);
    EXPECT_TRUE(log.contains("syllables skiped 5 from 23"));
    EXPECT_TRUE(log.contains("Before parse W:8, F:18, A:18"));
    EXPECT_TRUE(log.contains("After parse W:0, f:18, A:0"));
}

TEST_F(SearchWorkerThreadTest, PatternTypedAgainIsReadFromItsCacheFile) {
    auto first = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(first, 0, "р"), EVENT_PATTERN_CHANGE);
    harness::LogCapture log(true);
    auto again = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(again, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_TRUE(log.contains("Saved wordData result\t\t 2 - 1 - 1"));
    EXPECT_FALSE(log.contains("Before parse"));
    EXPECT_EQ(again->words, first->words);
}

// A damaged file, one that parses with a member of the wrong type, and one
// holding another pattern's result: none may stay to fail every later press.
TEST_F(SearchWorkerThreadTest, UnusableCacheFileAbortsAndIsDeleted) {
    const char* const files[] = {
        "{\"words\":[",
        R"({"pathToPatterns":"result_р","fullPatterns":5,"activePatterns":["р"],"words":[]})",
        R"({"pathToPatterns":"result_л","fullPatterns":["л"],"activePatterns":["л"],"words":[{"w":"лом","p":"л"}]})",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        waitForCacheWrite();  // the last round's result goes to disk after its event
        writeFile("data/patterns_h3B/result_р", text);
        auto request = std::make_shared<WordsData>();
        ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_REMOVE_LAST);
        EXPECT_TRUE(request->words.empty());
        EXPECT_EQ(request->name, "result") << "still the empty pattern's name";
        EXPECT_FALSE(fileExists(c_patternsFolder + "result_р"));
        ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);  // now a real search
        EXPECT_EQ(request->words.size(), 2u);
        EXPECT_EQ(request->name, "result_р");
    }
}

TEST_F(SearchWorkerThreadTest, AbortDuringScanLeavesRequestAndCacheUnchanged) {
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    WorkerHooks hooks;
    hooks.setProgress = [](float, unsigned long, unsigned long, std::string_view text) {
        if (!text.empty())  // the scan's first pair, after the preparation
            AbortParseAsync();
    };
    setWorkerHooks(hooks);
    ASSERT_EQ(searchElement(request, 2, "[•]"), EVENT_PATTERN_REMOVE_LAST);
    EXPECT_EQ(request->name, "result_р");
    EXPECT_EQ(request->fullPatterns, std::vector<std::string>{"р"});
    EXPECT_EQ(request->words.size(), 2u);
    EXPECT_FALSE(fileExists(c_patternsFolder + "result_р_2"));
    EXPECT_FALSE(m_parseInProcess.load());
    EXPECT_FALSE(m_abortParseAsync.load());
}

// An abort that lands after the last check, once the result is in place
// (the log line after the scan, the log line after a cache read), must not
// tell the builder to drop the element whose result the request now holds.
TEST_F(SearchWorkerThreadTest, LateAbortAfterTheResultIsInPlaceStillReportsTheChange) {
    for (const char* lateLine : {"After parse", "Saved wordData result"}) {
        SCOPED_TRACE(lateLine);
        pf::setLogObserver([lateLine](const std::string& line) {
            if (line.rfind(lateLine, 0) == 0) AbortParseAsync();
        });
        auto request = std::make_shared<WordsData>();
        const std::string event = searchElement(request, 0, "р");
        pf::setLogObserver(nullptr);
        EXPECT_EQ(event, EVENT_PATTERN_CHANGE);
        EXPECT_EQ(request->name, "result_р");
        EXPECT_EQ(request->words.size(), 2u);
        EXPECT_TRUE(fileExists(c_patternsFolder + "result_р"));
        EXPECT_FALSE(m_parseInProcess.load());
        EXPECT_FALSE(m_abortParseAsync.load());
    }
}

// With progressEvery 1, progress comes after every vocabulary line and every
// previous pair, a pair with an empty word included, and stays finite when the vocabulary's header
// count is 0 although lines follow. Each report counts the words found so far
// and their distinct syllables.
TEST_F(SearchWorkerThreadTest, ProgressCanBeReportedForEveryLineAndPair) {
    struct Report {
        float percent;
        std::string text;
        unsigned long words, syllables;
    };
    auto reports = std::make_shared<std::vector<Report>>();
    auto mutex = std::make_shared<std::mutex>();
    WorkerHooks hooks;
    hooks.setProgress = [reports, mutex](float percent, unsigned long words, unsigned long syllables,
                                         std::string_view text) {
        std::lock_guard<std::mutex> lock(*mutex);
        reports->push_back({percent, std::string(text), words, syllables});
    };
    hooks.progressEvery = 1;
    setWorkerHooks(hooks);
    auto takeReports = [&] {
        std::lock_guard<std::mutex> lock(*mutex);
        return std::exchange(*reports, {});
    };

    c_totalWords = 0;
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    std::vector<Report> lines = takeReports();
    ASSERT_EQ(lines.size(), 8u);  // the words of SetUp
    for (const Report& report : lines) EXPECT_EQ(report.percent, 0.f) << report.text;

    // The counts after each report, from the result: its pairs are in the
    // order of the texts reported, one pair at most per text.
    auto expectCounts = [](const std::vector<Report>& scan, const WordList& result) {
        size_t found = 0;
        std::set<std::string_view> syllables;
        for (const Report& report : scan) {
            if (found < result.size() && result[found].word == report.text) syllables.insert(result[found++].syllable);
            EXPECT_EQ(report.words, found) << report.text;
            EXPECT_EQ(report.syllables, syllables.size()) << report.text;
        }
        EXPECT_EQ(found, result.size());
    };
    expectCounts(lines, request->words);
    auto vowels = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(vowels, SYLLABLE_ELEMENT_VOWEL, "[•]"), EVENT_PATTERN_CHANGE);
    const std::vector<Report> vowelLines = takeReports();
    ASSERT_EQ(vowelLines.size(), 8u);
    expectCounts(vowelLines, vowels->words);
    ASSERT_EQ(searchElement(vowels, SYLLABLE_ELEMENT_CONSONANT, "[•]"), EVENT_PATTERN_CHANGE);  // V C
    const std::vector<Report> vowelPairs = takeReports();
    ASSERT_GE(vowelPairs.size(), 8u);
    expectCounts(std::vector<Report>(vowelPairs.end() - 8, vowelPairs.end()), vowels->words);
    EXPECT_GE(vowels->activePatterns.size(), 2u);  // counts of more than one syllable seen

    request->words = {{"рама", "р"}, {"", "р"}, {"яр", "р"}, {"краб", "р"}};
    ASSERT_EQ(searchElement(request, 0, "а"), EVENT_PATTERN_CHANGE);
    std::vector<Report> pairs = takeReports();
    ASSERT_EQ(pairs.size(), 2u + 4u);  // a syllable step for F and for A, then the pairs
    const std::vector<std::string> texts = {"", "", "рама", "", "яр", "краб"};
    const std::vector<float> percents = {50.f, 100.f, 0.f, 25.f, 50.f, 75.f};
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].text, texts[i]) << i;
        EXPECT_FLOAT_EQ(pairs[i].percent, percents[i]) << i;
    }
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"рама", "ра"}, {"краб", "ра"}}));
}

// Otherwise the first line, pair or syllable step of a pass is reported and
// then every progressEvery-th: here lines 1, 4 and 7 of the eight, and of
// two extension steps only the first.
TEST_F(SearchWorkerThreadTest, ProgressComesForTheFirstAndThenEveryNthStep) {
    auto texts = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    WorkerHooks hooks;
    hooks.setProgress = [texts, mutex](float, unsigned long, unsigned long, std::string_view text) {
        std::lock_guard<std::mutex> lock(*mutex);
        texts->emplace_back(text);
    };
    hooks.progressEvery = 3;
    setWorkerHooks(hooks);
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    {
        std::lock_guard<std::mutex> lock(*mutex);
        EXPECT_EQ(*texts, (std::vector<std::string>{"рама", "жук", "яр"}));
        texts->clear();
    }
    request->words = {{"рама", "р"}, {"", "р"}, {"яр", "р"}, {"краб", "р"}};
    ASSERT_EQ(searchElement(request, 0, "а"), EVENT_PATTERN_CHANGE);
    std::lock_guard<std::mutex> lock(*mutex);
    // One extension step for F and one for A, then pairs 1 and 4.
    EXPECT_EQ(*texts, (std::vector<std::string>{"", "", "рама", "краб"}));
}

TEST_F(SearchWorkerThreadTest, TooLongPatternEndsAbortedAndMarksTheRequest) {
    auto request = std::make_shared<WordsData>();
    request->name = "result_big";
    for (int i = 0; i < 50000; ++i)  // 50,000 x 23 consonants > 1,000,000
        request->fullPatterns.push_back("а" + std::to_string(i));
    request->activePatterns = {"а0"};
    request->words = {{"а0", "а0"}};
    ASSERT_EQ(searchElement(request, 3, "[•]"), EVENT_PATTERN_REMOVE_LAST);
    EXPECT_TRUE(request->tooLong);
    EXPECT_EQ(request->fullPatterns.size(), 50000u);
    EXPECT_FALSE(fileExists(c_patternsFolder + "result_big_3"));
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_FALSE(request->tooLong);
}

TEST(PreparePatternsTest, OrderIsAlternativeMajorAndLimitKeepsInput) {
    std::vector<std::string> L = {"ра", "ро"};
    ASSERT_TRUE(preparePatterns(L, {"б", "в"}));
    EXPECT_EQ(L, (std::vector<std::string>{"раб", "роб", "рав", "ров"}));
    std::vector<std::string> small = {"а", "о"};
    EXPECT_FALSE(preparePatterns(small, {"б", "в"}, 3));
    EXPECT_EQ(small, (std::vector<std::string>{"а", "о"}));
    EXPECT_TRUE(preparePatterns(small, {"б", "в"}, 4));  // exactly the limit is still allowed
    EXPECT_EQ(small.size(), 4u);
    std::vector<std::string> none = {"а"};
    ASSERT_TRUE(preparePatterns(none, {}));  // the reserved kind has no letters
    EXPECT_TRUE(none.empty());
}
