// Nothing outside the data folder is read, removed or written, whatever the
// files inside it say: each test keeps a file outside and checks that it is
// still there, unchanged.
#include <filesystem>

#include "EngineFixture.h"
#include "engine/FavoritesStore.h"
#include "engine/ResultCache.h"
#include "engine/Vocabulary.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

class EscapeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        m_outside = m_dir + "outside/";
        writeFile("outside/keep", "keep");
    }
    void expectOutsideUntouched() { EXPECT_EQ(readFile(m_outside + "keep"), "keep"); }
    std::string m_outside;
};

TEST_F(EscapeTest, ALinkInPlaceOfTheOldPatternsFolderIsRemovedNotEmptied) {
    writeFile("res/all_words.txt", "1\n1\nрама\n");
    fs::create_directories(m_dir + "data");
    fs::create_directory_symlink(m_outside, m_dir + "data/patterns");
    PrepareVocabulary(false);
    expectOutsideUntouched();
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_dir + "data/patterns")));
}

// A cache file's "pathToPatterns" becomes the request's name, and the next
// element's file name is built from it: a planted one must not lead out.
TEST_F(EscapeTest, APlantedPathToPatternsMakesTheCacheFileUnusable) {
    useVocabulary({"рама", "мир"});
    writeFile("outside/evil_2", "not json");
    for (const char* planted : {"../../outside/evil", "result/../../../outside/evil", "/tmp/result"}) {
        SCOPED_TRACE(planted);
        writeFile("data/patterns_h3B/result_р",
                  std::string(R"({"pathToPatterns":")") + planted + R"(","timeStamp":1,"words":[{"w":"x","p":"р"}]})");
        auto request = std::make_shared<WordsData>();
        searchElement(request, elementKind("р"), "р");
        EXPECT_EQ(request->name, "result");  // the file was not used
        EXPECT_TRUE(request->words.empty());
        searchElement(request, elementKind("V"), "V");
        EXPECT_EQ(readFile(m_outside + "evil_2"), "not json");
        EXPECT_FALSE(fileExists(m_outside + "evil"));
        expectOutsideUntouched();
    }
}

TEST_F(EscapeTest, OnlyPatternNamesJoinThePatternsFolder) {
    useVocabulary({"рама"});
    for (const char* name : {"../outside/keep", "result/../x", "result_р/", "result\\р", "result р", "", "x_р"})
        EXPECT_EQ(PatternFilePath(name), "") << name;
    EXPECT_EQ(PatternFilePath("result_2_р_ы"), c_patternsFolder + "result_2_р_ы");
    // A request named so is not saved anywhere.
    WordsData request;
    request.name = "../../outside/keep";
    saveWordsData(request);
    expectOutsideUntouched();
}

// Stored favorites are file names in the patterns folder; tokens that climb
// out of it are neither listed nor touched, also when the list is written.
TEST_F(EscapeTest, FavoritesWithTraversalTokensLeaveTheOutsideAlone) {
    useVocabulary({"рама"});
    writeFile("data/patterns_h3B/result_р", "{}");
    pf::Settings::getInstance().setStringForKey("patterns_saved_data",
                                                "../../outside/keep result/../../../outside/keep result_р ../outside");
    std::vector<std::string> list;
    FavoritesStore store(list);
    store.initPatternsPathes(false);
    EXPECT_EQ(list, std::vector<std::string>{"result_р"});
    EXPECT_FALSE(store.removePatternFromPathes("../../outside/keep"));
    EXPECT_TRUE(store.removePatternFromPathes("result_р"));
    expectOutsideUntouched();
}
