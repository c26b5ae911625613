// The working vocabulary, the result cache files, the twister source and the
// favorites store.
#include <atomic>
#include <filesystem>
#include <thread>

#include "EngineFixture.h"
#include "engine/FavoritesStore.h"
#include "engine/ResultCache.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerState.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "support/LogCapture.h"

using StorageTest = EngineFixture;

TEST_F(StorageTest, VocabularyAssetBecomesTheWorkingFile) {
    EXPECT_EQ(GetPatternsFolder(), "");
    writeFile("res/all_words.txt", "12\n3\nа\nаба\nабажур\n");
    PrepareVocabulary(false);
    EXPECT_EQ(c_timeStamp, 12);
    EXPECT_EQ(c_totalWords, 3);
    EXPECT_EQ(readFile(c_work_vocabulary_path), "а\nаба\nабажур\n");
    EXPECT_EQ(c_work_vocabulary_path, m_dir + "data/f9274n");
    EXPECT_EQ(GetPatternsFolder(), m_dir + "data/patterns_h3B/");
    EXPECT_TRUE(std::filesystem::is_directory(c_patternsFolder));
}

TEST_F(StorageTest, VocabularyAssetEdgeForms) {
    struct Case {
        const char* asset;
        int timeStamp, total;
        const char* working;
    };
    for (Case c : std::vector<Case>{{"  7x\n-2\nмир", 7, -2, "мир"},
                                    {"5\n9", 5, 9, "5\n9"},  // a single "\n" keeps both lines
                                    {"", 0, 0, ""},          // missing or empty: no words
                                    {"abc", 0, 0, ""}}) {
        c_work_vocabulary_path.clear();
        writeFile("res/all_words.txt", c.asset);
        PrepareVocabulary(false);
        EXPECT_EQ(c_timeStamp, c.timeStamp) << c.asset;
        EXPECT_EQ(c_totalWords, c.total) << c.asset;
        EXPECT_EQ(readFile(c_work_vocabulary_path), c.working) << c.asset;
    }
}

// A sparse file past the bound: refused before it is read (a read would cost
// its whole size in memory), and no working copy is left to search.
TEST_F(StorageTest, AVocabularyAssetLargerThanTheBoundIsNotRead) {
    writeFile("res/all_words.txt", "12\n3\nа\nаба\nабажур\n");
    PrepareVocabulary(false);
    ASSERT_TRUE(std::filesystem::exists(c_work_vocabulary_path));
    std::filesystem::resize_file(m_dir + "res/all_words.txt", kMaxVocabularyBytes + 1);
    c_work_vocabulary_path.clear();
    harness::LogCapture capture(true);
    PrepareVocabulary(false);
    EXPECT_TRUE(capture.contains("is larger than 256 MB and is not read"));
    EXPECT_EQ(c_totalWords, 0);
    EXPECT_FALSE(std::filesystem::exists(c_work_vocabulary_path));
}

TEST_F(StorageTest, PatternsFolderIsSeededOnlyOnTheFirstLaunchOfANewFolder) {
    writeFile("res/all_words.txt", "1\n0\n");
    writeFile("res/result_2_р_ы", "{}");
    writeFile("data/patterns/old", "x");
    PrepareVocabulary(true);
    EXPECT_EQ(readFile(c_patternsFolder + "result_2_р_ы"), "{}");
    EXPECT_FALSE(std::filesystem::exists(m_dir + "data/patterns"));

    std::filesystem::remove(c_patternsFolder + "result_2_р_ы");
    writeFile("data/patterns_h3B/result_р", "{}");
    writeFile("data/patterns/old", "x");
    c_work_vocabulary_path.clear();
    c_patternsFolder.clear();
    PrepareVocabulary(true);  // the folder exists: no copy
    EXPECT_FALSE(fileExists(c_patternsFolder + "result_2_р_ы"));
    EXPECT_EQ(readFile(c_patternsFolder + "result_р"), "{}");  // the cache survives a launch
    EXPECT_FALSE(std::filesystem::exists(m_dir + "data/patterns"));
}

class ResultCacheTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        useVocabulary({"рама"}, 77);
    }
    WordsData sample() const {
        WordsData r;
        r.name = "result_р";
        r.activePatterns = {"р"};
        r.fullPatterns = {"р", "ж"};
        r.words = {{"рама", "р"}, {"мир", "р"}};
        return r;
    }
};

TEST_F(ResultCacheTest, SavedFileIsCompactAndReadsBackExactly) {
    saveWordsData(sample());
    const std::string path = c_patternsFolder + "result_р";
    EXPECT_EQ(readFile(path),
              "{\"pathToPatterns\":\"result_р\",\"timeStamp\":77,\"activePatterns\":[\"р\"],"
              "\"fullPatterns\":[\"р\",\"ж\"],\"words\":[{\"w\":\"рама\",\"p\":\"р\"},"
              "{\"w\":\"мир\",\"p\":\"р\"}]}");
    WordsData read;
    read.excludedSound = "л";
    read.positionFilter = 3;
    readSavedPatterns(read, path, true);
    EXPECT_EQ(read.name, "result_р");
    EXPECT_EQ(read.words, sample().words);
    EXPECT_EQ(read.fullPatterns, sample().fullPatterns);
    EXPECT_EQ(read.activePatterns, sample().activePatterns);
    EXPECT_EQ(read.excludedSound, "л");
    EXPECT_EQ(read.positionFilter, 3);
}

TEST_F(ResultCacheTest, UnusableFiles) {
    struct Case {
        const char* text;
        bool deleted;    // does not parse
        bool unchanged;  // the request keeps its values
    };
    for (Case c : std::vector<Case>{{"", true, true},
                                    {"{\"pathToPatterns\":\"x\",\"words\":[", true, true},
                                    {"{\"timeStamp\":\"1\",\"pathToPatterns\":\"x\"}", false, true},
                                    {"{\"pathToPatterns\":\"x\",\"words\":{}}", false, true},
                                    {"{\"pathToPatterns\":7}", false, true},
                                    {"[1,2]", false, true},
                                    {"{}", false, false}}) {
        m_abortParseAsync.store(false);
        const std::string path = writeFile("data/patterns_h3B/result_x", c.text);
        WordsData request = sample();
        readSavedPatterns(request, path, true);
        EXPECT_EQ(!fileExists(path), c.deleted) << c.text;
        EXPECT_EQ(m_abortParseAsync.load(), c.deleted) << c.text;
        if (c.unchanged) {
            EXPECT_EQ(request.words, sample().words) << c.text;
            EXPECT_EQ(request.name, "result_р") << c.text;
        } else {  // {} is valid and empties the lists and the name
            EXPECT_TRUE(request.words.empty());
            EXPECT_TRUE(request.fullPatterns.empty());
            EXPECT_TRUE(request.name.empty());
        }
    }
    m_abortParseAsync.store(false);
}

TEST_F(ResultCacheTest, MalformedWordElementsAreSkipped) {
    const std::string path = writeFile(
        "data/patterns_h3B/result_y",
        "{\"words\":[\"рама\",{\"w\":\"мир\",\"p\":\"р\"},{\"w\":\"кот\"},{\"w\":1,\"p\":\"р\"}],\"extra\":1}");
    WordsData request;
    readSavedPatterns(request, path, true);
    EXPECT_EQ(request.words, (std::vector<WordPair>{{"мир", "р"}}));
}

// The merge runs on a worker thread, so its suite also runs under
// ThreadSanitizer.
class SavedWordsMergeThreadTest : public ResultCacheTest {};

TEST_F(SavedWordsMergeThreadTest, MergeKeepsOnePairPerWordAndSyllable) {
    WordsData a = sample();
    saveWordsData(a);
    WordsData b;
    b.name = "result_м";
    b.activePatterns = {"м"};
    b.fullPatterns = {"м"};
    b.words = {{"рама", "м"}, {"мир", "р"}};
    saveWordsData(b);
    auto request = std::make_shared<WordsData>();
    request->savedPaths = {c_patternsFolder + "result_р", c_patternsFolder + "result_gone",
                           c_patternsFolder + "result_м"};
    std::atomic<bool> completed{false};
    request->onComplete = [&] { completed.store(true); };
    ASSERT_TRUE(GetSavedWordsAsync(request));
    while (!completed.load()) std::this_thread::yield();
    // The missing file reads as a parse error: it raises the abort flag, so
    // the later file contributes nothing.
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"мир", "р"}, {"рама", "р"}}));
    EXPECT_TRUE(request->mergeIncomplete);
    EXPECT_EQ(request->unreadableFile, c_patternsFolder + "result_gone");

    m_abortParseAsync.store(false);
    request->words.clear();
    request->savedPaths = {c_patternsFolder + "result_р", c_patternsFolder + "result_м"};
    completed.store(false);
    while (m_parseInProcess.load()) std::this_thread::yield();
    ASSERT_TRUE(GetSavedWordsAsync(request));
    while (!completed.load()) std::this_thread::yield();
    EXPECT_EQ(request->words, (std::vector<WordPair>{{"мир", "р"}, {"рама", "м"}, {"рама", "р"}}));
    EXPECT_EQ(request->activePatterns, (std::vector<std::string>{"м", "р"}));
    EXPECT_FALSE(request->mergeIncomplete);
    EXPECT_TRUE(request->unreadableFile.empty());
}

TEST_F(StorageTest, TwistersBySound) {
    writeFile("res/all_twisters",
              "{\"objects\":[{\"text\":\"Карл у Клары\",\"letters\":[\"К\",\"Р\"]},"
              "{\"text\":\"малая\",\"letters\":[\"р\"]},{\"text\":\"без букв\"},{\"letters\":[\"Р\"]}]}");
    std::vector<std::string> result{"old"};
    GetTwisters(result, {});
    EXPECT_EQ(result, (std::vector<std::string>{"Карл у Клары", "малая", "без букв"}));
    GetTwisters(result, {"Р"});
    EXPECT_EQ(result, std::vector<std::string>{"Карл у Клары"});
    // Later calls re-read the working copy, not the asset.
    writeFile("data/f6g14s", "{\"objects\":[{\"text\":\"новая\",\"letters\":[\"Р\"]}]}");
    GetTwisters(result, {"Р"});
    EXPECT_EQ(result, std::vector<std::string>{"новая"});
    writeFile("data/f6g14s", "not json");
    GetTwisters(result, {});
    EXPECT_TRUE(result.empty());
}

TEST_F(StorageTest, TwisterTypes) {
    struct Case {
        const char* choice;
        int type;
    };
    for (Case c : std::vector<Case>{{"Все звуки", 1}, {"Б", 3}, {"Р", 14}, {"Щ", 22}, {"А", 0}, {"р", 0}, {"", 0}})
        EXPECT_EQ(getTwisterTypeForLetter(c.choice), c.type) << c.choice;
}

class FavoritesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        writeFile("res/all_words.txt", "1\n0\n");
        writeFile("res/result_2_р_ы", "{}");
    }
    std::string stored() const { return pf::Settings::getInstance().getStringForKey("patterns_saved_data"); }
    std::vector<std::string> list;
    FavoritesStore store{list};
};

TEST_F(FavoritesTest, FirstLaunchHoldsThePreparedFavorite) {
    store.initPatternsPathes(true);
    EXPECT_EQ(list, std::vector<std::string>{"result_2_р_ы"});
    EXPECT_EQ(stored(), "result_2_р_ы");
}

TEST_F(FavoritesTest, LaterLaunchKeepsStoredNamesWithFiles) {
    writeFile("data/patterns_h3B/result_р", "{}");
    writeFile("data/patterns_h3B/result_м", "{}");
    writeFile("data/result_evil", "{}");
    pf::Settings::getInstance().setStringForKey("patterns_saved_data",
                                                "result_р  result_gone\n\tresult_м ../result_evil x");
    store.initPatternsPathes(false);
    EXPECT_EQ(list, (std::vector<std::string>{"result_р", "result_м"}));
    EXPECT_EQ(stored(), "result_р  result_gone\n\tresult_м ../result_evil x");  // not rewritten at load
    store.updatePatternsPathes("result_р");                                     // already there: no write
    EXPECT_NE(stored(), "result_р result_м");
    EXPECT_FALSE(store.removePatternFromPathes("result_gone"));
    EXPECT_EQ(stored(), "result_р result_м");
}

// Stored names become file names in the patterns folder: each token below
// has a file at folder + token, yet none is a pattern name.
TEST_F(FavoritesTest, StoredTokensThatAreNotPatternNamesAreSkipped) {
    const std::vector<std::string> tokens = {"result_dir/result_р", "result\\р", "result..", "other_р"};
    for (const std::string& token : tokens) writeFile("data/patterns_h3B/" + token, "{}");
    writeFile("data/patterns_h3B/result_р", "{}");
    std::string stored;
    for (const std::string& token : tokens) stored += token + " ";
    pf::Settings::getInstance().setStringForKey("patterns_saved_data", stored + "result_р");
    store.initPatternsPathes(false);
    EXPECT_EQ(list, std::vector<std::string>{"result_р"});
}

TEST_F(FavoritesTest, AddAndRemoveKeepOrder) {
    store.initPatternsPathes(true);
    store.updatePatternsPathes("result_р");
    store.updatePatternsPathes("result_м");
    store.updatePatternsPathes("");
    EXPECT_EQ(stored(), "result_2_р_ы result_р result_м");
    EXPECT_TRUE(store.removePatternFromPathes("result_р"));
    EXPECT_EQ(stored(), "result_2_р_ы result_м");
    EXPECT_TRUE(store.removePatternFromPathes("result_2_р_ы"));
    EXPECT_TRUE(store.removePatternFromPathes("result_м"));
    EXPECT_FALSE(store.removePatternFromPathes("result_м"));
    EXPECT_EQ(stored(), "");
    EXPECT_TRUE(fileExists(c_patternsFolder + "result_2_р_ы"));  // the cache file stays
}
