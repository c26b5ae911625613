// The prepared result that a first launch copies into the result cache must
// be exactly what the engine would have cached for any vowel, р, ы over the
// shipped vocabulary; a vocabulary regenerated without regenerating it (run
// tools/prepared-result) shows up here.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Letters.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"

namespace {

class PreparedResultThreadTest : public EngineFixture {
protected:
    std::string sourceAsset(const std::string& name) const {
        return readFile(std::string(DICTION_SOURCE_DIR) + "/" + name);
    }
};

// Index of the first pair that differs, or the shorter size.
size_t firstDifference(const WordList& a, const WordList& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

TEST_F(PreparedResultThreadTest, EqualsAFreshSearchOfTheShippedVocabulary) {
    const std::string prepared = sourceAsset("res/result_2_р_ы");
    ASSERT_FALSE(prepared.empty()) << "res/result_2_р_ы is missing";
    writeFile("res/all_words.txt", sourceAsset("res/all_words.txt"));
    PrepareVocabulary(false);

    auto request = std::make_shared<WordsData>();
    for (const char* element : {"V", "р", "ы"})
        ASSERT_EQ(searchElement(request, elementKind(element), element), "EVENT_PATTERN_CHANGE") << element;
    ASSERT_EQ(request->name, "result_2_р_ы");

    WordsData shipped;
    writeFile("shipped/result_2_р_ы", prepared);
    readSavedPatterns(shipped, m_dir + "shipped/result_2_р_ы", true);
    EXPECT_EQ(shipped.name, request->name);
    EXPECT_EQ(shipped.fullPatterns, request->fullPatterns);
    EXPECT_EQ(shipped.activePatterns, request->activePatterns);
    size_t at = firstDifference(shipped.words, request->words);
    EXPECT_TRUE(at == shipped.words.size() && at == request->words.size())
        << "shipped " << shipped.words.size() << " words, fresh " << request->words.size() << "; first difference at "
        << at;
    // The lists agree: the bytes also cover the time stamp and the member order.
    EXPECT_TRUE(readFile(c_patternsFolder + request->name) == prepared)
        << "the fresh cache file differs from res/result_2_р_ы";
}

}  // namespace
