// The scan of the working vocabulary when the file is not what the launch
// made of the asset: gone, unreadable, empty under a header that counts
// words, a count far beyond its lines, CRLF line ends, bytes that are not
// UTF-8. And a further element after a result without words.
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

#include "EngineFixture.h"
#include "base/Utf8.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

using VocabularyScanTest = EngineFixture;

// Each failure ends the search as aborted, caches nothing and says why; once
// the vocabulary is back the same pattern finds its words.
TEST_F(VocabularyScanTest, AVocabularyThatCannotBeScannedFailsTheSearchAndCachesNothing) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& path);
        const char* logged;
    };
    const Case cases[] = {
        {"missing", [](const std::string& path) { fs::remove(path); }, "cannot open the working vocabulary"},
        {"a folder in its place",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         "reading the working vocabulary"},
        {"empty under a header of 2 words",
         [](const std::string& path) { std::ofstream(path, std::ios::trunc).flush(); }, "holds no line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c_work_vocabulary_path.clear();
        useVocabulary({"рама", "мир"});
        c.damage(c_work_vocabulary_path);
        harness::LogCapture log(true);
        auto request = std::make_shared<WordsData>();
        EXPECT_EQ(searchElement(request, elementKind("р"), "р"), EVENT_PATTERN_REMOVE_LAST);
        EXPECT_FALSE(fileExists(c_patternsFolder + "result_р"));
        EXPECT_TRUE(log.contains(c.logged));

        fs::remove_all(c_work_vocabulary_path);
        c_work_vocabulary_path.clear();
        useVocabulary({"рама", "мир"});
        auto again = std::make_shared<WordsData>();
        EXPECT_EQ(searchElement(again, elementKind("р"), "р"), EVENT_PATTERN_CHANGE);
        EXPECT_EQ(again->words.size(), 2u);
        waitForCacheWrite();
        fs::remove(c_patternsFolder + "result_р");
    }
}

// A write that fails (here: a file size limit, as a full disk would) keeps
// the previous working copy instead of leaving none.
TEST_F(VocabularyScanTest, AFailedRewriteKeepsThePreviousWorkingCopy) {
    useVocabulary({"рама", "мир"});
    const std::string before = readFile(c_work_vocabulary_path);
    writeFile("res/all_words.txt", "1\n3\nрама\nмир\nмама\n");
    c_work_vocabulary_path.clear();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    PrepareVocabulary(false);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(readFile(c_work_vocabulary_path), before);
}

TEST_F(VocabularyScanTest, AHeaderCountBeyondTheLinesReservesOnlyForTheLines) {
    writeFile("res/all_words.txt", "1\n2147483647\nрама\nмир\nрак\n");
    PrepareVocabulary(false);
    EXPECT_EQ(c_totalWords, 2147483647);
    EXPECT_EQ(VocabularyReserveLines(), 3);
    auto request = std::make_shared<WordsData>();
    EXPECT_EQ(searchElement(request, elementKind("р"), "р"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->words.size(), 3u);

    // Lines are counted several bytes at a time: every length and position
    // of the line ends around those steps, with and without a last "\n".
    for (int lines = 0; lines < 12; ++lines)
        for (int width = 1; width <= 9; ++width)
            for (bool lastEnd : {true, false}) {
                std::string words;
                for (int i = 0; i < lines; ++i)
                    words += std::string(size_t(width + i % 3), 'a') + (i + 1 < lines || lastEnd ? "\n" : "");
                c_work_vocabulary_path.clear();
                writeFile("res/all_words.txt", "1\n2147483647\n" + words);
                PrepareVocabulary(false);
                EXPECT_EQ(VocabularyReserveLines(), lines) << lines << " lines of " << width << "+ bytes";
            }
    // Sixteen at a time, in batches: as many line ends as a byte lane can
    // take before it would wrap, and more.
    for (const char* line : {"\n", "a\n", "ab\n"}) {
        std::string words;
        for (int i = 0; i < 9000; ++i) words += line;
        c_work_vocabulary_path.clear();
        writeFile("res/all_words.txt", "1\n2147483647\n" + words);
        PrepareVocabulary(false);
        EXPECT_EQ(VocabularyReserveLines(), 9000) << "lines of " << std::string(line).size() << " bytes";
    }
    // A vocabulary searched in memory is not counted line by line: its
    // bytes bound what is reserved, and the header's count below them holds.
    const std::string words = "рама\nмир\nрак\n";
    const struct {
        std::string header;
        int32_t reserve;
    } inMemory[] = {{"1\n2147483647\n", int32_t(words.size())}, {"1\n2\n", 2}, {"1\n-5\n", 0}};
    for (const auto& c : inMemory) {
        const std::string text = c.header + words;
        UseVocabularyInMemory(text, "in memory");
        EXPECT_EQ(VocabularyReserveLines(), c.reserve) << c.header;
        WordsData found;
        makePatternName(found, elementKind("р"), "р");
        found.elementAlternatives = getPatternsForType(elementKind("р"), "р");
        ASSERT_TRUE(runSearch(found)) << c.header;
        EXPECT_EQ(found.words.size(), 3u) << c.header;
    }
    c_work_vocabulary_path.clear();  // the next test prepares its own
}

TEST_F(VocabularyScanTest, CarriageReturnsAreDroppedAndLinesThatAreNotUtf8Skipped) {
    writeFile("res/all_words.txt", "1\n5\nрама\r\nр\xff\xfe\nмир\r\r\n\xd1\x80\xd0\nрак");
    PrepareVocabulary(false);
    harness::LogCapture log(true);
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, elementKind("р"), "р"), EVENT_PATTERN_CHANGE);
    std::vector<std::string> words;
    for (const WordView pair : request->words) words.emplace_back(pair.word);
    EXPECT_EQ(words, (std::vector<std::string>{"рама", "мир", "рак"}));
    EXPECT_TRUE(log.contains("skipped 2 vocabulary lines that are not valid UTF-8"));
}

// ж then ы finds no word; a vowel after that must not search the whole
// vocabulary as if it were the first element.
TEST_F(VocabularyScanTest, AFurtherElementAfterAnEmptyResultFindsNothing) {
    useVocabulary({"жаба", "мыло", "рама"});
    auto request = std::make_shared<WordsData>();
    ASSERT_EQ(searchElement(request, elementKind("ж"), "ж"), EVENT_PATTERN_CHANGE);
    ASSERT_EQ(searchElement(request, elementKind("ы"), "ы"), EVENT_PATTERN_CHANGE);
    EXPECT_TRUE(request->words.empty());
    ASSERT_EQ(searchElement(request, elementKind("V"), "V"), EVENT_PATTERN_CHANGE);
    EXPECT_TRUE(request->words.empty());
    EXPECT_EQ(request->name, "result_ж_ы_2");
}

TEST(Utf8Validation, AcceptsWellFormedTextOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {"мир", true},
        {"\xe2\x82\xac", true},       // U+20AC
        {"\xf0\x9f\x98\x80", true},   // U+1F600
        {"\xf4\x8f\xbf\xbf", true},   // U+10FFFF
        {"\xff", false},              // never a UTF-8 byte
        {"\xd1", false},              // cut short
        {"\x80", false},              // a stray continuation
        {"\xc0\xaf", false},          // overlong "/"
        {"\xe0\x80\xaf", false},      // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xe2\x82", false},          // cut short
        {"\xe2\x28\xa1", false},      // a bad continuation
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
}

// Long texts are checked in wide blocks, and a letter may straddle two of
// them: a damaged byte is found at every offset, with letters starting at
// even and at odd offsets, and a text cut anywhere is valid exactly when the
// cut falls between two characters.
TEST(Utf8Validation, FindsAFaultAtEveryOffsetOfALongText) {
    std::string letters, mixed;
    for (int i = 0; i < 4; ++i) {
        letters += "абвгдежзийклмнопрстуфхцчшщъыьэюяё";
        mixed += "слово-слово 12 ещё\nслово \xe2\x82\xac \xf3\xa0\x80\x81 конец\n";  // U+20AC, U+E0001
    }
    // One byte in front: every block boundary then splits a letter.
    for (const std::string& text : {letters, " " + letters, mixed}) {
        ASSERT_TRUE(isValidUtf8(text));
        for (size_t at = 0; at < text.size(); ++at) {
            const bool continuation = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
            std::string damaged = text;
            damaged[at] = char(0xFF);
            EXPECT_FALSE(isValidUtf8(damaged)) << "0xFF at " << at;
            damaged[at] = char(0x80);  // harmless only where a continuation byte was
            EXPECT_EQ(isValidUtf8(damaged), continuation) << "0x80 at " << at;
            damaged[at] = 'a';  // cuts the character it was part of, unless it was one
            const bool single = static_cast<unsigned char>(text[at]) < 0x80;
            EXPECT_EQ(isValidUtf8(damaged), single) << "'a' at " << at;
            EXPECT_EQ(isValidUtf8(std::string_view(text).substr(0, at)), !continuation) << "cut at " << at;
        }
    }
}
