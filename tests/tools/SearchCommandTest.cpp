// diction-search run as a user runs it: bad arguments are refused with a
// message and code 2, and on a small vocabulary every filter, --count,
// --syllables and --json print what the engine's rules give.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

// Alphabetical, as the asset is. With р V the active syllables are
// [ра, ро, ры]: прораб shows that a word gets the first syllable in that
// order, not the first in the word; тарарам repeats ра; тр has р but no р+V.
const char* const kSmallVocabulary =
    "20240101\n11\n"
    "ара\nбарабан\nдом\nкарандаш\nмрак\nпрораб\nрама\nрыба\nтарарам\nтр\nурок\n";

class SearchCommandTest : public harness::ProcessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_vocabulary = env().tempPath("small.txt");
        ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile(kSmallVocabulary, m_vocabulary));
    }
    harness::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), harness::builtProgram("tools/diction-search/diction-search"));
        return harness::runProcess(args, env().dataDir());
    }
    harness::ProcessResult runSmall(std::vector<std::string> args) {
        args.insert(args.begin(), {"--vocabulary", m_vocabulary});
        return run(std::move(args));
    }
    std::string m_vocabulary;
};

struct ErrorCase {
    std::vector<std::string> args;
    const char* message;  // a part of the message on standard error
};

TEST_F(SearchCommandTest, RefusesBadArgumentsWithAMessageAndCodeTwo) {
    const std::string missing = env().tempPath("no-such-file");
    const std::string headless = env().tempPath("plain-list.txt");
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("рама\nрыба\n", headless));
    // Sparse 2 GB files: refused before they are read, by header or by size.
    const std::string huge = env().tempPath("huge.txt"), hugeHeadless = env().tempPath("huge-headless.txt");
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("20240101\n3\nрама\n", huge));
    std::filesystem::resize_file(huge, uintmax_t(2) << 30);
    std::ofstream(hugeHeadless).close();
    std::filesystem::resize_file(hugeHeadless, uintmax_t(2) << 30);
    const ErrorCase cases[] = {
        {{}, "no pattern given"},
        {{"--start"}, "no pattern given"},
        {{"--bogus", "р"}, "unknown option '--bogus'"},
        {{"Р"}, "capital letter"},
        {{"С"}, "Latin V and C"},
        {{"шк"}, "not one element"},
        {{"x"}, "not a pattern element"},
        {{"--start", "--end", "р"}, "only one of --start, --middle, --end"},
        {{"--no-repeat", "--repeat-only", "р"}, "only one of --no-repeat, --repeat-only"},
        {{"р", "--exclude"}, "--exclude needs a letter"},
        {{"--exclude", "--start", "р"}, "--exclude needs a letter"},
        {{"--exclude", "лм", "р"}, "--exclude wants one Russian letter"},
        {{"--exclude", "Л", "р"}, "'Л' is a capital letter: write the --exclude letter in lower case ('л')"},
        {{"--exclude=Л", "р"}, "capital letter"},
        {{"--exclude", "Е\u0308", "р"}, "capital letter"},
        {{"--count=yes", "р"}, "option --count takes no value"},
        {{"--", "--start"}, "not a pattern element"},
        {{"--vocabulary=", "р"}, "--vocabulary needs a file name"},
        {{"--syllables", "--start", "р"}, "--syllables"},
        {{"--vocabulary"}, "--vocabulary needs a file name"},
        {{"--vocabulary", missing, "р"}, "cannot read the vocabulary file"},
        {{"--vocabulary", headless, "р"}, "is not a vocabulary file"},
        {{"--vocabulary", hugeHeadless, "р"}, "is not a vocabulary file"},
        {{"--vocabulary", huge, "р"}, "is too large for a vocabulary file: 2048 MB (at most 256 MB)"},
    };
    for (const ErrorCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        const harness::ProcessResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 2) << "diction-search" << shown;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "diction-search" << shown << " said: " << result.err;
        EXPECT_TRUE(result.out.empty()) << "diction-search" << shown;
    }
}

struct OutputCase {
    std::vector<std::string> args;
    const char* out;
};

TEST_F(SearchCommandTest, PrintsTheWordsFiltersCountsAndSyllablesOfAPattern) {
    const OutputCase cases[] = {
        {{"р", "V"},
         "ара\tра\nбарабан\tра\nкарандаш\tра\nмрак\tра\nпрораб\tра\nрама\tра\nрыба\tры\nтарарам\tра\nурок\tро\n"},
        {{"р"}, "ара\tр\nбарабан\tр\nкарандаш\tр\nмрак\tр\nпрораб\tр\nрама\tр\nрыба\tр\nтарарам\tр\nтр\tр\nурок\tр\n"},
        {{"р", "V", "--start"}, "рама\tра\nрыба\tры\n"},
        {{"р", "V", "--end"}, "ара\tра\n"},
        {{"р", "V", "--middle"}, "барабан\tра\nкарандаш\tра\nмрак\tра\nпрораб\tра\nтарарам\tра\nурок\tро\n"},
        {{"р", "V", "--repeat-only"}, "тарарам\tра\n"},
        {{"р", "V", "--no-repeat", "--count"}, "8\n"},
        {{"р", "V", "--exclude", "м"}, "ара\tра\nбарабан\tра\nкарандаш\tра\nпрораб\tра\nрыба\tры\nурок\tро\n"},
        {{"р", "V", "--exclude", "м", "--start"}, "рыба\tры\n"},
        {{"р", "V", "--count"}, "9\n"},
        {{"р", "V", "--syllables"}, "ра\nре\nрё\nри\nро\nру\nры\nрэ\nрю\nря\n"},
        {{"р", "V", "--syllables", "--count"}, "10\n"},
        {{"ж", "C", "--syllables", "--count"}, "18\n"},
        {{"--exclude=м", "--start", "--", "р", "V"}, "рыба\tры\n"},
        {{"р", "--count", "V"}, "9\n"},
        // е followed by the combining diaeresis is ё, as is и with a breve й.
        {{"е\u0308", "--syllables"}, "ё\n"},
        {{"и\u0306", "--syllables"}, "й\n"},
        {{"р", "--exclude", "е\u0308", "--count", "V"}, "9\n"},
    };
    for (const OutputCase& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        const harness::ProcessResult result = runSmall(c.args);
        EXPECT_EQ(result.exitCode, 0) << "diction-search" << shown << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << "diction-search" << shown;
    }
}

// Output larger than the program's write buffer, lines across its ends, and
// a word longer than the whole buffer (first, in the middle or last in the
// vocabulary, where the text ends right after it).
TEST_F(SearchCommandTest, PrintsLongOutputAndWordsLongerThanItsBuffer) {
    const std::string huge = std::string(300000, 'x') + "р";
    for (size_t at : {size_t(0), size_t(15000), size_t(30000)}) {
        std::vector<std::string> words;
        for (int i = 0; i < 30000; ++i) words.push_back(i % 7 == 3 ? "дом" : "р" + std::string(size_t(i % 41), 'a'));
        words.insert(words.begin() + std::ptrdiff_t(at), huge);
        std::string text = "20240101\n" + std::to_string(words.size()) + "\n", expected;
        for (const std::string& word : words) {
            text += word + "\n";
            if (word != "дом") expected += word + "\tр\n";
        }
        const std::string path = env().tempPath("long.txt");
        ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile(text, path));
        const harness::ProcessResult result = run({"--vocabulary", path, "р"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.size(), expected.size()) << "the long word at " << at;
        EXPECT_TRUE(result.out == expected) << "the long word at " << at;
    }
}

// The vocabulary file is the user's: a relative name is found from the
// current directory, as a shell user means it, not among the asset folders.
TEST_F(SearchCommandTest, ARelativeVocabularyIsReadFromTheCurrentDirectory) {
    const harness::ProcessResult absolute = runSmall({"р", "V", "--count"});
    ASSERT_EQ(absolute.exitCode, 0) << absolute.err;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(m_vocabulary).parent_path());
    const harness::ProcessResult relative = run({"--vocabulary", "small.txt", "р", "V", "--count"});
    const harness::ProcessResult missing = run({"--vocabulary", "other.txt", "р"});
    std::filesystem::current_path(before);
    EXPECT_EQ(relative.exitCode, 0) << relative.err;
    EXPECT_EQ(relative.out, absolute.out);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the vocabulary file 'other.txt'"), std::string::npos) << missing.err;
}

TEST_F(SearchCommandTest, JsonCarriesThePatternAsTypedTheFiltersAndTheCountsBesideTheName) {
    harness::ProcessResult result = runSmall({"--json", "р", "V", "--end", "--no-repeat", "--exclude", "л"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"pattern\":\"р V\",\"name\":\"result_р_2_11_23_-л\","
              "\"filters\":{\"position\":\"end\",\"repetition\":\"no-repeat\",\"exclude\":\"л\",\"frequency\":null},"
              "\"counts\":{\"syllables\":10,\"words\":9,\"filtered\":1},"
              "\"words\":[{\"w\":\"ара\",\"p\":\"ра\"}]}\n");

    result = runSmall({"--json", "--count", "р", "V"});
    EXPECT_EQ(result.out,
              "{\"pattern\":\"р V\",\"name\":\"result_р_2\","
              "\"filters\":{\"position\":null,\"repetition\":null,\"exclude\":null,\"frequency\":null},"
              "\"counts\":{\"syllables\":10,\"words\":9,\"filtered\":null},\"count\":9}\n");
    result = runSmall({"--json", "--syllables", "V"});
    rapidjson::Document json;
    json.Parse(result.out.c_str());
    ASSERT_TRUE(json.IsObject()) << result.out;
    EXPECT_STREQ(json["pattern"].GetString(), "V");
    EXPECT_STREQ(json["name"].GetString(), "result_2");
    EXPECT_EQ(json["syllables"].Size(), 10u);
}

// The stress table's answers: --describe for given words, --stress beside
// every found word, --common the frequency filter.
TEST_F(SearchCommandTest, DescribesStressesAndKeepsTheCommonWords) {
    harness::ProcessResult described = run({"--describe", "замок", "щавель", "актер", "ктоэто", "год", "утончен"});
    EXPECT_EQ(described.exitCode, 1);
    EXPECT_EQ(described.out.substr(0, described.out.find("актер")),
              "замок\tза\u0301мо\u0301к\t896\nщавель\tщаве\u0301ль\t-\n");
    // ё where the vocabulary has only the е spelling; where it has both, each
    // as written (актер beside актёр, not актёр twice).
    EXPECT_NE(described.out.find("актер\tакте\u0301р\t"), std::string::npos) << described.out;
    EXPECT_NE(described.out.find("утончен\tутончён\t"), std::string::npos) << described.out;
    EXPECT_NE(described.out.find("год\tгод\t1\n"), std::string::npos) << "the known words after an unknown one";
    EXPECT_NE(described.err.find("'ктоэто' is not a word of the vocabulary"), std::string::npos) << described.err;

    harness::ProcessResult stressed = run({"--stress", "щ", "V", "в"});
    ASSERT_EQ(stressed.exitCode, 0) << stressed.err;
    EXPECT_NE(stressed.out.find("\nщавель\tщав\tщаве\u0301ль\n"), std::string::npos);

    harness::ProcessResult all = run({"--count", "р", "V"});
    harness::ProcessResult common = run({"--count", "--common", "р", "V"});
    ASSERT_EQ(common.exitCode, 0) << common.err;
    EXPECT_GT(std::stoi(common.out), 1000);
    EXPECT_LT(std::stoi(common.out), std::stoi(all.out) / 5);

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{"--describe"},
                                                                                       {"--describe", "кот", "--count"},
                                                                                       {"р", "--describe", "кот"},
                                                                                       {"--stress", "--json", "р"}}) {
        harness::ProcessResult refused = run(wrong);
        EXPECT_EQ(refused.exitCode, 2) << wrong.front();
    }
}

TEST_F(SearchCommandTest, VersionAndOutputFailures) {
    harness::ProcessResult result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "diction-search " DICTION_VERSION_TEXT "\n");
    EXPECT_EQ(run({"-V"}).out, result.out);

    // The reader went away (| head): killed by SIGPIPE as a filter is, with
    // nothing said, even when this process ignores the signal.
    std::vector<std::string> args = {harness::builtProgram("tools/diction-search/diction-search"), "р"};
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    result = harness::runProcessIntoClosedPipe(args, env().dataDir());
    sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(result.signal, SIGPIPE) << result.err;
    EXPECT_EQ(result.err, "");

    result = harness::runProcessWritingTo(args, env().dataDir(), "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write the output: No space left on device"), std::string::npos) << result.err;
}

// Vocabularies that are not what the asset format promises: a header that
// counts words over no line fails with code 1; a count far beyond the lines,
// CRLF line ends and lines that are not UTF-8 still give a clean answer, and
// --json stays valid JSON.
TEST_F(SearchCommandTest, DamagedVocabulariesFailClearlyOrGiveCleanWords) {
    auto runOn = [&](const std::string& text, std::vector<std::string> args) {
        const std::string path = env().tempPath("odd.txt");
        EXPECT_TRUE(pf::FileUtils::getInstance().writeStringToFile(text, path));
        args.insert(args.begin(), {"--vocabulary", path});
        return run(std::move(args));
    };
    harness::ProcessResult result = runOn("20240101\n5\n", {"р"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("the search of result_р failed: the vocabulary"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");

    result = runOn("20240101\n2147483647\nрама\nмир\n", {"--count", "р"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");

    result = runOn("20240101\n4\nрама\r\nр\xff\xfeк\r\nмир\r\n\xd1\n", {"--json", "р"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document json;
    json.Parse<rapidjson::kParseValidateEncodingFlag>(result.out.c_str());
    ASSERT_FALSE(json.HasParseError()) << result.out;
    std::vector<std::string> words;
    for (const auto& pair : json["words"].GetArray()) words.push_back(pair["w"].GetString());
    EXPECT_EQ(words, (std::vector<std::string>{"рама", "мир"}));
}

// ж then ы finds nothing; the vowel after them must not search the whole
// vocabulary again.
TEST_F(SearchCommandTest, AnElementAfterAnEmptyResultFindsNothing) {
    const harness::ProcessResult result = runSmall({"--count", "ж", "ы", "V"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0\n");
}

// Six wildcards would make millions of syllables; the engine stops the
// search and the tool says why instead of printing a partial list.
TEST_F(SearchCommandTest, APatternTooLongFailsWithCodeOne) {
    const harness::ProcessResult result = runSmall({"C", "V", "C", "V", "C", "V"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("the pattern is too long: result_3_2_3_2_3_2"), std::string::npos) << result.err;
    EXPECT_TRUE(result.out.empty());
}

// Without --vocabulary the shipped asset is searched; its prepared result
// (checked against the engine in PreparedResultThreadTest) must come out.
TEST_F(SearchCommandTest, SearchesTheShippedVocabularyLikeThePreparedResult) {
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/res/result_2_р_ы", std::ios::binary);
    std::stringstream prepared;
    prepared << in.rdbuf();
    rapidjson::Document expected;
    expected.Parse(prepared.str().c_str());
    ASSERT_TRUE(expected.IsObject() && expected.HasMember("words")) << "res/result_2_р_ы is unusable";
    std::string lines;
    for (const auto& pair : expected["words"].GetArray())
        lines += std::string(pair["w"].GetString()) + "\t" + pair["p"].GetString() + "\n";

    const harness::ProcessResult result = run({"V", "р", "ы"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, lines);
}

}  // namespace

// The search keeps its results in memory: no cache, no working copy, no
// temporary folder (TMPDIR names a file here, so none could be made).
TEST_F(SearchCommandTest, SearchesWithoutWritingAnyFile) {
    const std::string notAFolder = env().tempPath("tmp-file");
    ASSERT_TRUE(pf::FileUtils::getInstance().writeStringToFile("x", notAFolder));
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", notAFolder.c_str(), 1);
    const harness::ProcessResult result = runSmall({"р", "V", "--count"});
    if (oldTmp) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "9\n") << result.err;
}

// The program links the engine without the scene layer: with SDL, its image
// and font libraries and espeak-ng came some sixty shared objects whose
// loading took most of a short search's time.
TEST_F(SearchCommandTest, LoadsNeitherSdlNorSpeechLibraries) {
    const char* const readelf = "/usr/bin/readelf";
    if (!std::filesystem::exists(readelf)) GTEST_SKIP() << "no readelf to list the program's libraries";
    const harness::ProcessResult listing = harness::runProcess(
        {readelf, "--dynamic", harness::builtProgram("tools/diction-search/diction-search")}, env().dataDir());
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    ASSERT_NE(listing.out.find("(NEEDED)"), std::string::npos) << listing.out;
    for (const char* library : {"libSDL2", "libespeak"})
        EXPECT_EQ(listing.out.find(library), std::string::npos) << library << " in\n" << listing.out;
}
