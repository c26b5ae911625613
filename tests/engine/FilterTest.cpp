// The filter rules on the worked examples; the differential test covers the
// combinations.
#include "EngineFixture.h"
#include "engine/EngineEvents.h"
#include "engine/WordFilters.h"

namespace {

std::vector<WordPair> pairs(const std::vector<std::string>& words, const std::string& syllable)
{
    std::vector<WordPair> out;
    for (const std::string& w : words)
        out.emplace_back(w, syllable);
    return out;
}

}  // namespace

class FilterThreadTest : public EngineFixture {
protected:
    std::vector<WordPair> filter(std::vector<WordPair> words, std::vector<std::string> active,
                                 std::string sound, int position, int repetition)
    {
        auto request = std::make_shared<WordsData>();
        request->words = std::move(words);
        request->activePatterns = std::move(active);
        request->excludedSound = std::move(sound);
        request->positionFilter = position;
        request->repetitionFilter = repetition;
        EXPECT_EQ(applyFiltersAndWait(request), EVENT_FILTER_APPLIED);
        return request->filteredWords;
    }
};

TEST_F(FilterThreadTest, WorkedExamples)
{
    struct Case {
        std::vector<WordPair> words;
        std::vector<std::string> active;
        std::string sound;
        int position, repetition;
        std::vector<WordPair> expected;
    };
    const std::vector<Case> cases = {
        {pairs({"мама", "мамонт"}, "ма"), {"ма"}, "м", 0, 0, pairs({"мама"}, "ма")},
        {{{"трава", "ра"}}, {"ра"}, "т", 0, 0, {}},
        {{{"трава", "ра"}}, {"ра"}, "Т", 0, 0, {}},  // upper-case sound matches too
        {{{"ёж", "ж"}}, {"ж"}, "е", 0, 0, {{"ёж", "ж"}}},  // е and ё differ
        {pairs({"рама", "карандаш", "ара"}, "ра"), {"ра"}, "", 1, 0, pairs({"рама"}, "ра")},
        {pairs({"рама", "пара"}, "ра"), {"ба", "ра"}, "", 3, 0, pairs({"пара"}, "ра")},
        {{{"карандаш", "ра"}, {"барабан", "ба"}, {"баба", "ба"}, {"рама", "ра"}, {"пара", "ра"}},
         {"ба", "ра"}, "", 2, 0, {{"карандаш", "ра"}, {"барабан", "ба"}}},
        {pairs({"барабан", "баран"}, "ба"), {"ба"}, "", 0, 1, pairs({"баран"}, "ба")},
        {pairs({"барабан", "баран"}, "ба"), {"ба"}, "", 0, 2, pairs({"барабан"}, "ба")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 1, 0, pairs({"ра"}, "ра")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 3, 0, pairs({"ра"}, "ра")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 2, 0, {}},
        {{{"бора", "ра"}}, {"бо", "ра"}, "", 1, 0, {{"бора", "бо"}}},
        {pairs({"рама"}, "ра"), {"ра"}, "ж", 0, 0, pairs({"рама"}, "ра")},  // sound nowhere
        {pairs({"мрак"}, "ра"), {"ра"}, "м", 1, 0, {}},  // exclusion empties, start gets nothing
        {pairs({"рама"}, "ра"), {"ра"}, "", 0, 0, {}},   // no stage: empty
        {pairs({"рама"}, "ра"), {"ра"}, "", 4, 0, {}},   // unknown position passes nothing
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(filter(c.words, c.active, c.sound, c.position, c.repetition), c.expected) << "case " << i;
    }
}

TEST_F(FilterThreadTest, NoWordsClearsEveryFilterSetting)
{
    auto request = std::make_shared<WordsData>();
    request->excludedSound = "л";
    request->positionFilter = 2;
    request->repetitionFilter = 1;
    request->filteredWords = {{"старое", "ст"}};
    EXPECT_EQ(applyFiltersAndWait(request), EVENT_FILTER_APPLIED);
    EXPECT_TRUE(request->filteredWords.empty());
    EXPECT_TRUE(request->excludedSound.empty());
    EXPECT_EQ(request->positionFilter, 0);
    EXPECT_EQ(request->repetitionFilter, 0);
}
