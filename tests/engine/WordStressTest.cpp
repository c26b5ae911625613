// The stress table: the shipped asset against the exam's orthoepic minimum and
// the words the speech got wrong, and the reader against damaged tables.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WordStress.h"
#include "support/LogCapture.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kAsset = std::string(DICTION_SOURCE_DIR) + "/res/word_stress.bin";

WordStress shippedTable() {
    std::string error;
    WordStress table = WordStress::parse(readFile(kAsset), error);
    EXPECT_EQ(error, "") << kAsset;
    return table;
}

// The vocabulary's spelling of a dictionary form: no accents, ё as the
// vocabulary writes it (either letter may be there).
std::string plain(const std::string& stressed) {
    std::string out;
    for (size_t i = 0; i < stressed.size(); ++i) {
        if (stressed.compare(i, 2, "\xCC\x81") == 0) {
            ++i;
            continue;
        }
        out += stressed[i];
    }
    return out;
}

std::string withoutYo(std::string word) {
    for (size_t at; (at = word.find("ё")) != std::string::npos;) word.replace(at, 2, "е");
    return word;
}

TEST(WordStressTest, EveryWordOfTheOrthoepicMinimumIsStressedAsTheExamHasIt) {
    WordStress table = shippedTable();
    std::ifstream list(std::string(DICTION_SOURCE_DIR) + "/tests/engine/data/orthoepic-minimum.txt");
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string word = plain(line);
        std::string spelled = table.find(word) ? word : withoutYo(word);
        ASSERT_TRUE(table.find(spelled)) << word << " is not in the table";
        EXPECT_EQ(table.stressedForm(spelled), line) << spelled;
        ++checked;
    }
    EXPECT_GT(checked, 190) << "the list was not read";
}

TEST(WordStressTest, HomographsAndTwoAcceptedStressesCarryBothMarksAndOneSyllableNone) {
    WordStress table = shippedTable();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"замок", "за́мо́к"},
        {"атлас", "а́тла́с"},
        {"мука", "му́ка́"},
        {"творог", "тво́ро́г"},
        {"щавель", "щаве́ль"},
        {"мусоропровод", "мусоропрово́д"},
        {"апостроф", "апостро́ф"},
        {"загнутый", "загну́тый"},
        {"озлобить", "озлоби́ть"},
        {"начавший", "нача́вший"},
        {"принявший", "приня́вший"},
        // ё restored where the vocabulary has the word only with е; a word it
        // also holds with its ё keeps the е, stressed where the ё is.
        {"утончен", "утончён"},
        {"актер", "акте\u0301р"},
        {"актёр", "актёр"},
        {"кот", "кот"},
        {"ёж", "ёж"},
    };
    for (const auto& [word, form] : cases) EXPECT_EQ(table.stressedForm(word), form) << word;
    EXPECT_FALSE(table.find("ктоэтотакой"));
    EXPECT_EQ(table.stressedForm("ктоэтотакой"), "ктоэтотакой");
}

// Words no dictionary stresses, which the speech engine's own guess got
// wrong: each takes its stress from dictionary words of its stem, kept where
// the stem keeps it (абитурие́нт, абитурие́нтка) and moved where the ending
// carries its own (аберра́ция, аберрацио́нный); a word without such a
// relative, from an ending that always carries it (-и́зм, -оло́гия).
TEST(WordStressTest, WordsNoDictionaryStressesAreStressedAsTheirStemOrEndingHasIt) {
    WordStress table = shippedTable();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"абитуриентка", "абитурие́нтка"},
        {"абитуриентский", "абитурие́нтский"},
        {"аббревиатурный", "аббревиату́рный"},
        {"аэродромный", "аэродро́мный"},
        {"аберрационный", "аберрацио́нный"},
        {"ректификационный", "ректификацио́нный"},
        {"конфликтология", "конфликтоло́гия"},
        {"сакраментальность", "сакрамента́льность"},
        {"упадочник", "упа́дочник"},
        {"абстракционизм", "абстракциони́зм"},
        {"агрометеорология", "агрометеороло́гия"},
        {"ароматизатор", "ароматиза́тор"},
        {"автомобилизация", "автомобилиза́ция"},
        {"абонированный", "абони́рованный"},
        {"абонировавший", "абони́ровавший"},
        {"транспортированный", "транспорти́рованный"},
        {"синкопирование", "синкопи́рование"},
        {"обессмысливание", "обессмы́сливание"},
        {"определявший", "определя́вший"},
        {"пространствовавший", "простра́нствовавший"},
    };
    for (const auto& [word, form] : cases) EXPECT_EQ(table.stressedForm(word), form) << word;
}

TEST(WordStressTest, EverydayWordsRankBeforeRareOnesAndUncountedWordsHaveNoRank) {
    WordStress table = shippedTable();
    ASSERT_GT(table.countedWords(), 5000u);
    EXPECT_GT(table.rank("год"), 0u);
    EXPECT_LT(table.rank("год"), 100u);
    EXPECT_LT(table.rank("человек"), table.rank("дом"));
    EXPECT_LT(table.rank("город"),
              table.rank("аббревиатура") == 0 ? table.countedWords() + 1 : table.rank("аббревиатура"));
    EXPECT_EQ(table.rank("аберрация"), 0u);
}

TEST(WordStressTest, ADamagedTableIsRefusedWithItsReason) {
    const std::string good = readFile(kAsset);
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a stress table"},
        {"DSTRESS1", "not a stress table"},
        {good.substr(0, good.size() - 1), "its size does not match its word count"},
        {flipped, "its checksum does not match (the file is damaged)"},
        {"XSTRESS1" + good.substr(8), "not a stress table"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string error;
        WordStress table = WordStress::parse(bytes, error);
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(error.substr(0, reason.size()), reason);
    }
}

// The launch goes on without the table: no stresses, one log line saying why.
TEST(WordStressTest, AMissingOrDamagedTableLeavesNoStressesAndOneLogLine) {
    const std::string damaged = ::testing::TempDir() + "word_stress_damaged.bin";
    std::ofstream(damaged, std::ios::binary) << "DSTRESS1 and nothing more";
    for (const std::string& path : {std::string("/no/such/word_stress.bin"), damaged}) {
        harness::LogCapture log(true);
        EXPECT_FALSE(WordStress::loadSharedFrom(path));
        EXPECT_EQ(log.lines().size(), 1u) << path;
        EXPECT_TRUE(log.contains("words show no stress")) << path;
        EXPECT_TRUE(WordStress::shared().empty());
        EXPECT_EQ(WordStress::shared().stressedForm("замок"), "замок");
        EXPECT_EQ(WordStress::shared().rank("год"), 0u);
    }
}

TEST(WordStressTest, StressMarksFollowTheirVowelsAndYoIsWrittenWhereTheTableSays) {
    EXPECT_EQ(applyStress("замок", {1, 3}, -1), "за́мо́к");
    EXPECT_EQ(applyStress("Замок", {1}, -1), "За́мок");
    EXPECT_EQ(applyStress("актер", {3}, 3), "актёр");
    EXPECT_EQ(applyStress("трехэтажный", {6}, 2), "трёхэта́жный");
    EXPECT_EQ(applyStress("ёлка", {0}, -1), "ёлка");
    EXPECT_EQ(applyStress("", {0}, 0), "");
}

}  // namespace
