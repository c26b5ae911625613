/*
 * Checks how a take is kept: samples are encoded to Opus bytes, the store writes these as a file
 * and lists it in a JSON index, and loading reads the index back. The codec and the index parser
 * are first tested in memory, with damaged input as well as good. The store tests then work on a
 * folder under the test's temporary path, where they compare the list that the store returns with
 * the files that are on disk. An empty file name in a take is filled in by the store when it is
 * added.
 */
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "AudioSignals.h"
#include "audio/Analysis.h"
#include "audio/Takes.h"
#include "platform/Files.h"
#include "support/HeadlessTest.h"

namespace {

TEST(OpusTest, ATakeSurvivesEncodingWithItsLengthAndPitch) {
    std::vector<int16_t> take;
    signals::appendQuiet(take, 16000, 0.3);
    signals::appendTone(take, 16000, 180, 1.2);
    signals::appendQuiet(take, 16000, 0.3);
    std::string error;
    const std::string bytes = audio::encodeOpus(take, 16000, error);
    // A failed encoding shows as empty bytes with the reason in the error text.
    ASSERT_FALSE(bytes.empty()) << error;
    // Every Ogg page begins with these four characters.
    EXPECT_EQ(bytes.substr(0, 4), "OggS");
    std::vector<int16_t> decoded;
    int rate = 0;
    ASSERT_TRUE(audio::decodeAudio(bytes, decoded, rate, error)) << error;
    const double seconds = static_cast<double>(decoded.size()) / rate;
    // 0.3 + 1.2 + 0.3 = 1.8 s, with 18 ms to spare for what the codec adds or cuts.
    EXPECT_NEAR(seconds, 1.8, 1.8 * 0.01);
    const audio::Analysis before = audio::analyze(take, 16000, 0), after = audio::analyze(decoded, rate, 0);
    EXPECT_NEAR(after.pitchMedianHz, before.pitchMedianHz, 2);
    EXPECT_NEAR(after.speakingSeconds, before.speakingSeconds, 0.05);

    EXPECT_TRUE(audio::encodeOpus(take, 44100, error).empty()) << "Opus takes no 44.1 kHz";
    EXPECT_FALSE(error.empty());
    // Nothing at all, an Ogg stream cut off after 40 bytes, and a WAV header that claims the
    // largest 32-bit size but ends after 16 bytes. The explicit length states how many bytes
    // belong to the last one.
    for (const std::string& damaged :
         {std::string(), bytes.substr(0, 40), std::string("RIFF\xff\xff\xff\xffWAVEfmt ", 16)})
        EXPECT_FALSE(audio::decodeAudio(damaged, decoded, rate, error)) << damaged.size() << " bytes";
}

TEST(TakeIndexTest, DamagedIndexesKeepTheirWholeEntriesAndNeverCrash) {
    // Must stay equal, field by field, to the JSON entry below, as kept entries are compared with
    // it.
    const audio::TakeInfo good{"take-20270104111500-1.opus", "twisters", "Карл у Клары", "2027-01-04T11:15:00Z", 2.5};
    const std::string goodEntry = R"({"file":"take-20270104111500-1.opus","mode":"twisters","text":"Карл у Клары",)"
                                  R"("date":"2027-01-04T11:15:00Z","duration":2.5})";
    struct Case {
        std::string text;
        size_t kept;
        // Counts bad entries one by one, but a document that cannot be used as a whole counts as
        // one.
        int skipped;
    };
    // Empty text is an index with nothing in it, so nothing is skipped, while a lone brace is
    // damage. A bad entry costs only itself: with 7, "x" and {} after a good one, 1 is kept and 3
    // are skipped. File names with a path or a leading dot are refused, as are durations that are
    // negative, absurdly long or not numbers. The 100000 open brackets check that deep nesting
    // doesn't exhaust the stack.
    const Case cases[] = {
        {"", 0, 0},
        {"{", 0, 1},
        {"[]", 0, 1},
        {R"({"takes":5})", 0, 1},
        {"{\"takes\":[" + goodEntry + "]}", 1, 0},
        {"{\"takes\":[" + goodEntry + ",7,\"x\",{}]}", 1, 3},
        {R"({"takes":[{"file":"../../settings.json","mode":"w","text":"","date":"","duration":1}]})", 0, 1},
        {R"({"takes":[{"file":".hidden.opus","mode":"w","text":"","date":"","duration":1}]})", 0, 1},
        {R"({"takes":[{"file":"take-1.opus","mode":"w","text":"","date":"","duration":-1}]})", 0, 1},
        {R"({"takes":[{"file":"take-1.opus","mode":"w","text":"","date":"","duration":"2"}]})", 0, 1},
        {R"({"takes":[{"file":"take-1.opus","mode":"w","text":"","date":"","duration":1e308}]})", 0, 1},
        {R"({"takes":[{"file":"take-1.opus","mode":5,"text":"","date":"","duration":1}]})", 0, 1},
        {"{\"takes\":[{\"file\":\"take-1.opus\",\"mode\":\"\xff\xfe\",\"text\":\"\",\"date\":\"\",\"duration\":1}]}", 0,
         1},
        {std::string(100000, '['), 0, 1},
        // An escaped lone surrogate parses, but is no UTF-8 once unescaped.
        {R"({"takes":[{"file":"take-1.opus","mode":"w","text":"\udc00","date":"","duration":1}]})", 0, 1},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a parser that leaves the count untouched fails.
        int skipped = -1;
        const std::vector<audio::TakeInfo> takes = audio::parseIndex(c.text, &skipped);
        // Only the start of the text is printed, because one case is 100000 characters long.
        EXPECT_EQ(takes.size(), c.kept) << c.text.substr(0, 80);
        EXPECT_EQ(skipped, c.skipped) << c.text.substr(0, 80);
        if (c.kept) {
            EXPECT_EQ(takes.front(), good);
        }
    }
    // What is written reads back the same.
    const std::vector<audio::TakeInfo> list{good, {"take-2-1.opus", "words", "\"кавычки\"\\", "d", 0.125}};
    // The second take has quotes and a backslash, which need escaping, and a duration that a
    // double holds exactly.
    EXPECT_EQ(audio::parseIndex(audio::indexText(list)), list);
}

// Adds nothing to its base; the name groups the store tests and the base provides the temporary
// folder.
class TakeStoreTest : public harness::HeadlessTest {};

TEST_F(TakeStoreTest, AddsListsAndRemovesTakesOfAnItem) {
    const std::string folder = env().tempPath("recordings/");
    audio::TakeStore store(folder);
    // A store to which nothing was added yet loads as an empty list.
    EXPECT_TRUE(store.load().empty());
    std::string error;
    std::vector<int16_t> tone;
    signals::appendTone(tone, 16000, 150, 0.5);
    const std::string bytes = audio::encodeOpus(tone, 16000, error);
    audio::TakeInfo first{"", "twisters", "Карл у Клары", "2027-01-04T11:15:00Z", 0.5};
    // Copied before the first add, so the second take has no file name yet and carries the same
    // date as the first.
    audio::TakeInfo second = first, other{"", "words", "рама", "2027-01-04T11:15:00Z", 0.5};
    ASSERT_TRUE(store.add(first, bytes, error)) << error;
    ASSERT_TRUE(store.add(second, bytes, error)) << error;
    ASSERT_TRUE(store.add(other, bytes, error)) << error;
    EXPECT_NE(first.file, second.file) << "one name per take, also within a second";
    EXPECT_TRUE(pf::FileUtils::getInstance().isFileExist(folder + first.file));
    const std::vector<audio::TakeInfo> all = store.load();
    ASSERT_EQ(all.size(), 3u);
    // Filters by mode and text together, which leaves out the take of the other item.
    const auto twisters = audio::TakeStore::of(all, "twisters", "Карл у Клары");
    ASSERT_EQ(twisters.size(), 2u);
    // Both dates are equal, so the order cannot come from the date alone.
    EXPECT_EQ(twisters[0].file, second.file) << "newest first";

    ASSERT_TRUE(store.remove(first.file, error));
    EXPECT_FALSE(pf::FileUtils::getInstance().isFileExist(folder + first.file));
    EXPECT_EQ(store.load().size(), 2u);
    // Named like a take but absent from the index, so removeAll can find it only by looking at the
    // folder's files.
    std::ofstream(folder + "take-1-9.opus") << "left by a crash";
    std::ofstream(folder + "notes.txt") << "not ours";
    ASSERT_TRUE(store.removeAll(error));
    EXPECT_TRUE(store.load().empty());
    EXPECT_FALSE(pf::FileUtils::getInstance().isFileExist(folder + "take-1-9.opus"));
    EXPECT_TRUE(pf::FileUtils::getInstance().isFileExist(folder + "notes.txt")) << "only our files go";
}

TEST_F(TakeStoreTest, AnIndexThatCannotBeWrittenLeavesNoTakeBehind) {
    const std::string folder = env().tempPath("recordings/");
    // With a folder of that name in the way, the index cannot be written as a file, which makes
    // add fail.
    ASSERT_TRUE(pf::FileUtils::getInstance().createDirectory(folder + "index.json"));  // a folder in its place
    audio::TakeStore store(folder);
    std::string error;
    std::vector<int16_t> tone;
    signals::appendTone(tone, 16000, 150, 0.5);
    audio::TakeInfo take{"", "words", "рама", "2027-01-04T11:15:00Z", 0.5};
    EXPECT_FALSE(store.add(take, audio::encodeOpus(tone, 16000, error), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pf::FileUtils::getInstance().isFileExist(folder + take.file));
}

}  // namespace
