// The cache file reader and the twister source meet every kind of damaged
// file: nothing crashes, damaged content ends the read as the engine's rules
// say, a file that cannot be read is kept, and nothing a link points to is
// touched.
#include <filesystem>

#include <sys/stat.h>

#include "EngineFixture.h"
#include "engine/ResultCache.h"
#include "engine/Twisters.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerState.h"
#include "support/DamagedFiles.h"

namespace fs = std::filesystem;
using harness::Damage;

class DamagedFilesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        useVocabulary({"рама"});
        m_outside = writeFile("outside/file", "not json at all");
    }
    void TearDown() override {
        m_abortParseAsync.store(false);
        EngineFixture::TearDown();
    }
    std::string m_outside;
};

TEST_F(DamagedFilesTest, CacheFileReader) {
    const std::string valid = R"({"pathToPatterns":"result_р","timeStamp":1,"activePatterns":["р"],)"
                              R"("fullPatterns":["р"],"words":[{"w":"рама","p":"р"}]})";
    const std::string wrongTypes = R"({"pathToPatterns":"result_р","timeStamp":"1","words":{}})";
    for (const harness::DamageCase& c : harness::allDamages()) {
        SCOPED_TRACE(c.name);
        const std::string path = c_patternsFolder + "result_р";
        if (!harness::plantDamage(c.damage, path, valid, wrongTypes, m_outside)) continue;
        m_abortParseAsync.store(false);
        WordsData request;
        request.name = "result_м";
        request.words = {{"мир", "м"}};
        const bool completed = readSavedPatterns(request, path, true);

        // Only content read whole that does not parse is deleted; the read
        // then ends as aborted, as it does for a file that cannot be read.
        const bool unparsable = c.damage == Damage::EMPTY || c.damage == Damage::TRUNCATED ||
                                c.damage == Damage::DEEP || c.damage == Damage::INVALID_UTF8 ||
                                c.damage == Damage::LINK_OUTSIDE;
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), !unparsable);
        EXPECT_EQ(completed, !unparsable && !harness::isReadFailure(c.damage));
        EXPECT_EQ(m_abortParseAsync.load(), !completed);
        EXPECT_EQ(request.name, "result_м");
        EXPECT_EQ(request.words, (std::vector<WordPair>{{"мир", "м"}}));
        EXPECT_EQ(readFile(m_outside), "not json at all");
        harness::clearDamage(path);
    }
}

TEST_F(DamagedFilesTest, TwisterSource) {
    const std::string valid = R"({"objects":[{"text":"Карл у Клары","letters":["К","Р"]}]})";
    const std::string wrongTypes = R"({"objects":[{"text":7,"letters":"К"},{"letters":[1]}, 3]})";
    writeFile("res/all_twisters", valid);
    std::vector<std::string> twisters;
    GetTwisters(twisters, {});
    ASSERT_EQ(twisters, std::vector<std::string>{"Карл у Клары"});
    for (const harness::DamageCase& c : harness::allDamages()) {
        SCOPED_TRACE(c.name);
        if (!harness::plantDamage(c.damage, c_all_twistes_path, valid, wrongTypes, m_outside)) continue;
        twisters = {"left over"};
        GetTwisters(twisters, {"К"});
        EXPECT_TRUE(twisters.empty());
        EXPECT_EQ(readFile(m_outside), "not json at all");
        harness::clearDamage(c_all_twistes_path);
    }
}

// The UTF-8 check of the in-place parser reads the bytes a lead byte
// announces; a file that ends inside a character must not be read beyond
// its end (AddressSanitizer sees it).
TEST_F(DamagedFilesTest, AFileEndingInsideACharacterIsReadNoFurther) {
    for (const char* tail : {"\xe2", "\xf0\x9f", "\xf0"}) {
        // Longer than a short string's room, so that it is read into a
        // buffer of exactly its size.
        const std::string path =
            writeFile("data/patterns_h3B/result_р", std::string(R"({"timeStamp":1,"pathToPatterns":"result_)") + tail);
        m_abortParseAsync.store(false);
        WordsData request;
        EXPECT_FALSE(readSavedPatterns(request, path, true));
        EXPECT_FALSE(fileExists(path));
    }
}

// A read that fails half-way (an I/O error: /proc/self/mem has nothing at
// offset 0) is no damage either, also for root, who reads mode 000: the
// file is kept and the read ends as aborted.
TEST_F(DamagedFilesTest, ACacheFileWhoseReadFailsIsKept) {
    const std::string path = c_patternsFolder + "result_р";
    fs::create_symlink("/proc/self/mem", path);
    WordsData request;
    request.name = "result_м";
    EXPECT_FALSE(readSavedPatterns(request, path, true));
    EXPECT_TRUE(m_abortParseAsync.load());
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(request.name, "result_м");
}

TEST_F(DamagedFilesTest, ACacheFileOfMode000IsKept) {
    const std::string path = writeFile("data/patterns_h3B/result_р", R"({"pathToPatterns":"result_р"})");
    chmod(path.c_str(), 0);
    EXPECT_TRUE(harness::asUnprivilegedUser(c_patternsFolder, [&] {
        WordsData request;
        const bool completed = readSavedPatterns(request, path, true);
        return !completed && m_abortParseAsync.load() && fs::exists(path);
    }));
    EXPECT_TRUE(fs::exists(path));
}
