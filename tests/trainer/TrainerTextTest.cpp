#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trainer/TrainerText.h"

namespace {

// Runs written as text with the marked parts in brackets: "[Ба]ра[ба]н".
std::string bracketed(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& run : runs) out += run.marked ? "[" + ws2s(run.text) + "]" : ws2s(run.text);
    return out;
}

struct SyllableCase {
    const char* word;
    const char* syllable;
    int capitalMode;
    const char* shown;
};

void PrintTo(const SyllableCase& c, std::ostream* os) {
    *os << c.word << " / " << c.syllable << " / " << c.capitalMode;
}

class MarkSyllableTest : public ::testing::TestWithParam<SyllableCase> {};

TEST_P(MarkSyllableTest, MarksEveryOccurrenceFoundBeforeCapitals) {
    const SyllableCase& c = GetParam();
    const std::vector<TextRun> runs = markSyllable(s2ws(c.word), s2ws(c.syllable), c.capitalMode);
    EXPECT_EQ(bracketed(runs), c.shown);
    for (const TextRun& run : runs) EXPECT_FALSE(run.text.empty()) << "no empty runs";
}

INSTANTIATE_TEST_SUITE_P(Words, MarkSyllableTest,
                         ::testing::Values(SyllableCase{"барабан", "ба", 1, "[Ба]ра[ба]н"},
                                           SyllableCase{"парарам", "ара", 0, "п[ара]рам"},  // never overlapping
                                           SyllableCase{"арара", "ара", 2, "[АРА]РА"},
                                           SyllableCase{"лодка", "ра", 1, "Лодка"},  // not found: whole and plain
                                           SyllableCase{"лодка", "", 2, "ЛОДКА"},
                                           SyllableCase{"ёжик", "ёж", 1, "[Ёж]ик"},
                                           SyllableCase{"рак", "рак", 0, "[рак]"}, SyllableCase{"", "ра", 1, ""}));

TEST(TrainerTextTest, MarkLetterFindsBothCasesAndKeepsTheLinesOwn) {
    EXPECT_EQ(bracketed(markLetter(U"Рыла свинья, рылом изрыла", U"Р")), "[Р]ыла свинья, [р]ылом из[р]ыла");
    EXPECT_EQ(bracketed(markLetter(U"шшш", U"Ш")), "[ш][ш][ш]");
    EXPECT_EQ(bracketed(markLetter(U"Купи кипу пик.", U"")), "Купи кипу пик.");
    EXPECT_EQ(bracketed(markLetter(U"Купи кипу пик.", U"Ж")), "Купи кипу пик.");
}

// The marks go after the letters counted over the whole word, across the
// runs' cuts, and ё replaces е in either case.
TEST(TrainerTextTest, StressMarksAndYoFollowTheirLettersAcrossRuns) {
    const std::vector<TextRun> runs = {{U"За", true}, {U"мок", false}};
    EXPECT_EQ(addStress(runs, {1, 3}, -1), (std::vector<TextRun>{{U"За\u0301", true}, {U"мо\u0301к", false}}));
    EXPECT_EQ(addStress({{U"АК", true}, {U"ТЕР", false}}, {3}, 3),
              (std::vector<TextRun>{{U"АК", true}, {U"ТЁР", false}}))
        << "a stressed ё carries no mark";
    EXPECT_EQ(addStress({{U"ёж", false}}, {0}, -1), (std::vector<TextRun>{{U"ёж", false}}));
    EXPECT_EQ(addStress(runs, {}, -1), runs);
    EXPECT_EQ(addStress(runs, {9}, 9), runs) << "a position past the word changes nothing";
}

TEST(TrainerTextTest, MirrorAndCapitalsOfSyllables) {
    EXPECT_EQ(ws2s(withMirror(U"бра")), "бра - арб");
    EXPECT_EQ(ws2s(applyCapitalMode(withMirror(U"ко"), 1)), "Ко - ок");
    EXPECT_EQ(ws2s(applyCapitalMode(U"ко", 2)), "КО");
    EXPECT_EQ(ws2s(applyCapitalMode(U"ко", 5)), "ко");
}

// One unit of width per character makes the expected lines easy to read.
float lengthOf(const WString& text) { return static_cast<float>(text.size()); }

struct BreakCase {
    const char* name;
    const char* text;
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, LongestRunsOfWholeWordsAndNothingLost) {
    const BreakCase& c = GetParam();
    std::vector<std::string> lines;
    for (const WString& line : breakLines(s2ws(c.text), c.width, lengthOf)) lines.push_back(ws2s(line));
    EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BreakLinesTest,
    ::testing::Values(
        BreakCase{"FitsOnOneLine", "Король — орёл.", 20, {"Король — орёл."}},
        BreakCase{"BreaksAtTheLastFittingSpace", "Купи кипу пик и ещё пик", 10, {"Купи кипу", "пик и ещё", "пик"}},
        BreakCase{"ExactWidthStillFits", "аа бб", 5, {"аа бб"}},
        BreakCase{"FirstWordTooWideSitsAlone", "переколпаковать колпак", 10, {"переколпаковать", "колпак"}},
        BreakCase{"TooWideWordInTheMiddleSitsAlone",
                  "сшит колпак перевыколпаковать надо",
                  11,
                  {"сшит колпак", "перевыколпаковать", "надо"}},
        BreakCase{"OnlyOneTooWideWord", "перевыскороговорить", 5, {"перевыскороговорить"}},
        BreakCase{"EmptyTextHasNoLines", "", 10, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

}  // namespace
