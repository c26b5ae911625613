// What a stored pattern or sound reads as, on the screen and in the export.
#include <gtest/gtest.h>

#include "history/HistoryCsv.h"
#include "history/PatternCaption.h"

namespace {

TEST(PatternCaptionTest, NamesReadAsLettersWildcardsAndFilters) {
    // After "result" each piece is read by itself: in result_р_12_23_-л the letter is capitalised,
    // 12 and 23 become filters in one pair of brackets, and -л adds "без Л". A comma between
    // patterns turns into a semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"result_р", "Р"},
        {"result_р_2", "Р гл."},
        {"result_3_2_3", "согл. гл. согл."},
        {"result_ш_2_21", "Ш гл. (в начале)"},
        {"result_р_12_23_-л", "Р (только повторы, в конце, без Л)"},
        {"result_ё_11_22", "Ё (без повторов, в середине)"},
        {"result_р,result_л_2", "Р; Л гл."},
        {"result_р_99", "Р"},  // an unknown code is left out
        {"", ""},
    };
    for (const auto& [name, caption] : cases) EXPECT_EQ(patternCaption(name), caption) << name;
}

TEST(PatternCaptionTest, TrainingCaptionNamesTheModeAndWhat) {
    TrainingRecord words;
    words.mode = kModeWords;
    words.pattern = "result_р_2";
    EXPECT_EQ(trainingCaption(words), "Слова: Р гл.");
    // Twisters are captioned by their sound, not a pattern, and an empty sound means all of them.
    TrainingRecord twisters;
    twisters.mode = kModeTwisters;
    EXPECT_EQ(trainingCaption(twisters), "Скороговорки: все звуки");
    twisters.sound = "ш";
    EXPECT_EQ(trainingCaption(twisters), "Скороговорки: Ш");
    TrainingRecord liguria;
    liguria.mode = kModeLiguria;
    EXPECT_EQ(trainingCaption(liguria), "Лигурия");
}

TEST(PatternCaptionTest, CsvHasAHeaderAndQuotesWhereNeeded) {
    TrainingRecord record;
    record.startedAt = 1799996400;  // 2027-01-15 07:00:00 UTC
    record.endedAt = record.startedAt + 125;
    // The offset moves 07:00 UTC to 10:00 in the export, and the end, 125 seconds later, to
    // 10:02:05. The duration column stays 120, as it is stored separately.
    record.utcOffset = 3 * 3600;
    record.duration = 120;
    record.mode = kModeWords;
    // The caption of this pattern has commas inside its brackets, so that one field must be
    // quoted; the others stay bare.
    record.pattern = "result_р_12_23_-л,result_ш";
    record.pages = 4;
    record.words = 48;
    record.takes = 1;
    const std::string csv = historyCsv({record});
    EXPECT_EQ(csv,
              "Начало,Конец,Время тренировки (с),Режим,Шаблон или звук,Страниц,Слов,Записей\n"
              "2027-01-15 10:00:00,2027-01-15 10:02:05,120,Слова,\"Р (только повторы, в конце, без Л); Ш\",4,48,1\n");
}

}  // namespace
