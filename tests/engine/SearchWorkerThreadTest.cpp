// The search worker's edge cases: what the log, the events, the request and
// the cache show.
#include "EngineFixture.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/WorkerState.h"
#include "engine/PatternSearch.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "support/LogCapture.h"

class SearchWorkerThreadTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        useVocabulary({"рама", "окно", "мама", "жук", "ёж", "юнга", "яр", "ёж"});
    }
};

TEST_F(SearchWorkerThreadTest, FirstLetterFindsWordsInFileOrderAndCachesThem)
{
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->name, "result_р");
    EXPECT_EQ(request->fullPatterns, std::vector<std::string>{"р"});
    EXPECT_EQ(request->activePatterns, std::vector<std::string>{"р"});
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"рама", "р"}, {"яр", "р"}}));
    EXPECT_TRUE(fileExists(c_patternsFolder + "result_р"));
}

TEST_F(SearchWorkerThreadTest, AnyVowelPairsEachWordWithItsFirstVowelInListOrder)
{
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 2, "[•]"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->fullPatterns, VOWELS);
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"рама", "а"}, {"окно", "о"}, {"мама", "а"}, {"жук", "у"},
                                                     {"ёж", "ё"}, {"юнга", "а"}, {"яр", "я"}, {"ёж", "ё"}}));
    // Byte order: ё (d1 91) after я (d1 8f).
    EXPECT_EQ(request->activePatterns, (std::vector<std::string>{"а", "о", "у", "я", "ё"}));
}

TEST_F(SearchWorkerThreadTest, WildcardAfterLetterSkipsForbiddenPairs)
{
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

TEST_F(SearchWorkerThreadTest, PatternTypedAgainIsReadFromItsCacheFile)
{
    auto first = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(first, 0, "р"), EVENT_PATTERN_CHANGE);
    harness::LogCapture log(true);
    auto again = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(again, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_TRUE(log.contains("Saved wordData result\t\t 2 - 1 - 1"));
    EXPECT_FALSE(log.contains("Before parse"));
    EXPECT_EQ(again->words, first->words);
}

TEST_F(SearchWorkerThreadTest, UnusableCacheFileAbortsAndIsDeleted)
{
    writeFile("data/patterns_h3B/result_р", "{\"words\":[");
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_REMOVE_LAST);
    EXPECT_TRUE(request->words.empty());
    EXPECT_FALSE(fileExists(c_patternsFolder + "result_р"));
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);  // now a real search
    EXPECT_EQ(request->words.size(), 2u);
}

TEST_F(SearchWorkerThreadTest, AbortDuringScanLeavesRequestAndCacheUnchanged)
{
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    WorkerHooks hooks;
    hooks.setProgress = [](float, unsigned long, unsigned long, const std::string& text) {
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

TEST_F(SearchWorkerThreadTest, TooLongPatternEndsAbortedAndMarksTheRequest)
{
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

TEST(PreparePatternsTest, OrderIsAlternativeMajorAndLimitKeepsInput)
{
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
