// The cache write that goes to disk while the result is shown: a search that
// needs the file of a pending write waits for it and reads it whole, and a
// pattern typed, deleted and typed again at full speed reads back exactly
// what it found.
#include <chrono>
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "engine/CacheText.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "support/LogCapture.h"

class CacheWriteThreadTest : public EngineFixture {
protected:
    // Starts the search of one more element and waits for its event, as a
    // builder does that gets the next tap the moment the result is shown.
    std::string press(const std::shared_ptr<WordsData>& request, const std::string& element) {
        return searchElement(request, elementKind(element), element);
    }
};

// The test thread plays the worker whose write of result_р is still going
// on: the next search of р must wait for it, then read the file, not search.
TEST_F(CacheWriteThreadTest, SearchWaitsForThePendingWriteOfItsFileAndReadsItWhole) {
    useVocabulary({"рама", "мир"});
    WordsData pending;
    pending.name = "result_р";
    pending.activePatterns = {"р"};
    pending.fullPatterns = {"р"};
    pending.words = {{"только-в-кэше", "р"}};
    beginCacheWrite(pending);

    auto request = std::make_shared<WordsData>();
    makePatternName(*request, SYLLABLE_ELEMENT_LETTER, "р");
    request->elementAlternatives = getPatternsForType(SYLLABLE_ELEMENT_LETTER, "р");
    ASSERT_TRUE(GetWordsListAsync(request));
    EXPECT_EQ(waitForEvent(0.05), "");  // still waiting for the write
    finishCacheWrite();
    ASSERT_EQ(waitForEvent(), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->words, pending.words);
}

TEST_F(CacheWriteThreadTest, FiveWildcardsTypedDeletedAndTypedAgainAtFullSpeed) {
    // Every 40th word of the shipped vocabulary: enough for writes of some
    // size, small enough for the sanitizer builds.
    std::ifstream asset(std::string(DICTION_SOURCE_DIR) + "/res/all_words.txt");
    std::string line;
    std::vector<std::string> words;
    for (int i = 0; std::getline(asset, line); ++i)
        if (i >= 2 && i % 40 == 0) words.push_back(line);
    ASSERT_GT(words.size(), 2000u);
    useVocabulary(words);

    const std::vector<std::string> pattern = {"C", "V", "C", "V", "C"};
    auto request = std::make_shared<WordsData>();
    std::vector<WordsData> first;
    for (const std::string& element : pattern) {
        ASSERT_EQ(press(request, element), EVENT_PATTERN_CHANGE);
        first.push_back(*request);
    }
    ASSERT_FALSE(first.back().words.empty());

    harness::LogCapture log(true);
    request->clear();  // the pattern deleted
    for (size_t i = 0; i < pattern.size(); ++i) {
        ASSERT_EQ(press(request, pattern[i]), EVENT_PATTERN_CHANGE) << "press " << i + 1;
        EXPECT_EQ(request->name, first[i].name);
        EXPECT_EQ(request->words, first[i].words) << "press " << i + 1;
        EXPECT_EQ(request->fullPatterns, first[i].fullPatterns) << "press " << i + 1;
        EXPECT_EQ(request->activePatterns, first[i].activePatterns) << "press " << i + 1;
    }
    EXPECT_EQ(log.count("Saved wordData result"), pattern.size());  // all from the cache
    for (const WordsData& result : first) {
        CacheText text;
        appendCacheFile(text, result, c_timeStamp);
        EXPECT_EQ(readFile(c_patternsFolder + result.name), text.view()) << result.name;
    }
}
