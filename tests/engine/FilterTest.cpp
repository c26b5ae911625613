// The filter rules on the worked examples, and words and syllables outside
// the lower-case Russian letters against the reference for every filter
// combination; the differential test covers the combinations on generated
// results.
#include "EngineFixture.h"
#include "ReferenceEngine.h"
#include "engine/EngineEvents.h"
#include "engine/WordFilters.h"

namespace {

std::vector<WordPair> pairs(const std::vector<std::string>& words, const std::string& syllable) {
    std::vector<WordPair> out;
    for (const std::string& w : words) out.emplace_back(w, syllable);
    return out;
}

}  // namespace

class FilterThreadTest : public EngineFixture {
protected:
    std::vector<WordPair> filter(std::vector<WordPair> words, std::vector<std::string> active, std::string sound,
                                 int position, int repetition) {
        auto request = std::make_shared<WordsData>();
        request->words = std::move(words);
        request->activePatterns = std::move(active);
        request->excludedSound = std::move(sound);
        request->positionFilter = position;
        request->repetitionFilter = repetition;
        EXPECT_EQ(applyFiltersAndWait(request), EVENT_FILTER_APPLIED);
        return request->filteredWords.pairs();
    }
};

TEST_F(FilterThreadTest, WorkedExamples) {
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
        {{{"трава", "ра"}}, {"ра"}, "Т", 0, 0, {}},        // upper-case sound matches too
        {{{"ёж", "ж"}}, {"ж"}, "е", 0, 0, {{"ёж", "ж"}}},  // е and ё differ
        {pairs({"рама", "карандаш", "ара"}, "ра"), {"ра"}, "", 1, 0, pairs({"рама"}, "ра")},
        {pairs({"рама", "пара"}, "ра"), {"ба", "ра"}, "", 3, 0, pairs({"пара"}, "ра")},
        {{{"карандаш", "ра"}, {"барабан", "ба"}, {"баба", "ба"}, {"рама", "ра"}, {"пара", "ра"}},
         {"ба", "ра"},
         "",
         2,
         0,
         {{"карандаш", "ра"}, {"барабан", "ба"}}},
        {pairs({"барабан", "баран"}, "ба"), {"ба"}, "", 0, 1, pairs({"баран"}, "ба")},
        {pairs({"барабан", "баран"}, "ба"), {"ба"}, "", 0, 2, pairs({"барабан"}, "ба")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 1, 0, pairs({"ра"}, "ра")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 3, 0, pairs({"ра"}, "ра")},
        {pairs({"ра"}, "ра"), {"ра"}, "", 2, 0, {}},
        {{{"бора", "ра"}}, {"бо", "ра"}, "", 1, 0, {{"бора", "бо"}}},
        {pairs({"рама"}, "ра"), {"ра"}, "ж", 0, 0, pairs({"рама"}, "ра")},  // sound nowhere
        {pairs({"мрак"}, "ра"), {"ра"}, "м", 1, 0, {}},                     // exclusion empties, start gets nothing
        {pairs({"рама"}, "ра"), {"ра"}, "", 0, 0, {}},                      // no stage: empty
        {pairs({"рама"}, "ра"), {"ра"}, "", 4, 0, {}},                      // unknown position passes nothing
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(filter(c.words, c.active, c.sound, c.position, c.repetition), c.expected) << "case " << i;
    }
}

TEST_F(FilterThreadTest, NoWordsClearsEveryFilterSetting) {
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

// The filters compare lower-case Russian words by their bytes; anything else
// (capitals, Latin letters, digits, malformed UTF-8, in the words, the
// syllables or the excluded sound) must give exactly what the upper-cased
// wide comparison gives. Each set runs with every filter combination, each
// of its sounds and none.
TEST_F(FilterThreadTest, OddTextsMatchTheReference) {
    struct Set {
        const char* what;
        std::vector<WordPair> words;
        std::vector<std::string> active;
        std::vector<std::string> sounds;
    };
    const std::vector<Set> sets = {
        {"upper-case words",
         {{"МАМА", "ма"},
          {"Мамонт", "ма"},
          {"баРАбан", "ба"},
          {"ПАРА", "ра"},
          {"АрА", "ра"},
          {"ёЖ", "ж"},
          {"ЁЖИК", "ж"},
          {"мама", "ма"},
          {"ЕЛЬ", "е"}},
         {"ма", "ра", "ба", "ж", "а"},
         {"М", "р", "Ё", "ж", "е"}},
        {"upper-case syllables on lower-case words",
         {{"мама", "МА"},
          {"мамонт", "Ма"},
          {"барабан", "БА"},
          {"рама", "РА"},
          {"пара", "ра"},
          {"трава", "РА"},
          {"арка", "А"}},
         {"РА", "Ба", "мА", "А"},
         {"Р", "М", "т", "А"}},
        {"Latin letters and digits",
         {{"radar", "ra"},
          {"ра2ра", "ра"},
          {"м\x61м\x61", "ма"},
          {"абв123", "б"},
          {"r", "r"},
          {"2ра", "ра"},
          {"Ra-ра", "ра"},
          {"ра ра", "ра"},
          {"рама", "ra"}},
         {"ра", "ra", "2", "а", "R"},
         {"a", "2", "р", "R", " "}},
        {"malformed bytes",
         {{"ра\xFF", "ра"},
          {"\xD0", "ра"},
          {"ра\xD1", "ра"},
          {"\xD0\xD0ра", "ра"},
          {"р\x80а", "ра"},
          {"ба\xC0\xAF"
           "ба",
           "ба"},
          {"\xE2\x82\xAC ра", "ра"},
          {"\xED\xA0\x80ра\xED\xA0\x80", "ра"},
          {"\xFFра\xFF", "\xFF"},
          {"рара\x80", "ра"},
          {"\xF1\x80"
           "а",
           "ра"},
          {"пара", "\xFF"}},
         {"ра", "ба", "\xFF", "а\x80"},
         {"\xFF", "р", "\x80", "\xD1"}},
        {"other Cyrillic letters",
         {{"ұра", "ра"}, {"ұб", "б"}, {"бұб", "б"}, {"ѐра", "ра"}, {"ўаў", "а"}, {"Ѐ", "е"}},
         {"б", "ра", "а", "е"},
         {"ұ", "б", "Ѐ"}},
        {"empty syllables", {{"рама", ""}, {"ра", ""}, {"РАМА", ""}, {"ар", "ра"}}, {"", "ра"}, {"р", "А"}},
    };
    for (const Set& set : sets) {
        std::vector<std::string> sounds = set.sounds;
        sounds.insert(sounds.begin(), "");
        for (const std::string& sound : sounds)
            for (int position = 0; position <= 4; ++position)
                for (int repetition = 0; repetition <= 2; ++repetition) {
                    WordsData expected;
                    expected.words = set.words;
                    expected.activePatterns = set.active;
                    expected.excludedSound = sound;
                    expected.positionFilter = position;
                    expected.repetitionFilter = repetition;
                    EXPECT_EQ(filter(set.words, set.active, sound, position, repetition),
                              reference::applyFilters(expected))
                        << set.what << ": sound \"" << sound << "\", position " << position << ", repetition "
                        << repetition;
                }
    }
}
