// The application run headless as a user runs it, through the scripts kept
// in tests/scripts/. A script's @NAME@ placeholders are filled in by its
// test; a failed check fails the run with the script's line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "audio/Analysis.h"
#include "audio/Takes.h"
#include "base/Utf8.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/HeadlessTest.h"
#include "support/ProcessEnvironment.h"
#include "support/ProcessRun.h"

namespace {

class AppScriptsTest : public harness::ProcessTest {
protected:
    // The first launch of a data folder is special (it may open the builder);
    // one empty run uses it up, so the scripts start on the main menu.
    void SetUp() override {
        HeadlessTest::SetUp();
        dataDir = env().tempPath("app-data");
        ASSERT_EQ(runText("wait-idle\n", "1080x1920").exitCode, 0);
    }
    harness::ProcessResult runText(const std::string& text, const std::string& frame) {
        const std::string path = env().tempPath("run.script");
        EXPECT_TRUE(pf::FileUtils::getInstance().writeStringToFile(text, path));
        harness::ProcessResult result = harness::runProcess({harness::builtProgram("launch/diction"), "--headless",
                                                             "--data-dir", dataDir, "--frame", frame, "--script", path},
                                                            env().dataDir());
        // A run ended by a signal says nothing of itself: its log says what it did last.
        if (result.signal != 0)
            result.err += "ended by signal " + std::to_string(result.signal) + "; the log ends:\n" +
                          logTail(dataDir + "/state/diction.log");
        return result;
    }
    static std::string logTail(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }
    // What diction-search --count prints for the arguments.
    std::string searchCount(std::vector<std::string> args) {
        args.insert(args.begin(), {harness::builtProgram("tools/diction-search/diction-search"), "--count"});
        const harness::ProcessResult result = harness::runProcess(args, env().dataDir());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::string count = result.out;
        while (!count.empty() && (count.back() == '\n' || count.back() == ' ')) count.pop_back();
        return count;
    }

    harness::ProcessResult run(const std::string& script, const std::map<std::string, std::string>& values,
                               const std::string& frame = "1080x1920") {
        std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/tests/scripts/" + script);
        std::stringstream text;
        text << in.rdbuf();
        std::string filled = text.str();
        EXPECT_FALSE(filled.empty()) << script;
        for (const auto& [name, value] : values) {
            const std::string mark = "@" + name + "@";
            for (size_t at = filled.find(mark); at != std::string::npos; at = filled.find(mark, at))
                filled.replace(at, mark.size(), value);
        }
        EXPECT_EQ(filled.find('@'), std::string::npos) << "a placeholder is left in " << script;
        return runText(filled, frame);
    }
    std::string dataDir;
};

// A page of docs/ as the application, run from its build tree, opens it.
std::string pageAddress(const std::string& page) {
    return std::string("file://") + DICTION_SOURCE_DIR + "/docs/" + page;
}

// The dump lines of the tiles showing `letter`, in the order of the dumps.
std::vector<std::string> tileLines(const std::string& dump, const std::string& letter) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"baseHolderLabel\" text=\"" + letter + "\"") != std::string::npos) lines.push_back(line);
    return lines;
}

// The texts of the dump lines of nodes named `name`, in the order of the dumps.
std::vector<std::string> dumpTexts(const std::string& dump, const std::string& name) {
    std::vector<std::string> texts;
    std::istringstream in(dump);
    const std::string mark = "\"" + name + "\" text=\"";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const size_t from = at + mark.size();
        texts.push_back(line.substr(from, line.find('"', from) - from));
    }
    return texts;
}

// "1/N P%" of the trainer's first page, as the trainer prints it.
std::string firstPageProgress(int pages) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(1.f / static_cast<float>(pages) * 100.f));
    return text;
}

// Twisters of the shipped asset, all of them or those marked with `letter`.
int twisterCount(const std::string& letter) {
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/res/all_twisters");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    int count = 0;
    for (const auto& twister : document["objects"].GetArray()) {
        bool marked = letter.empty();
        if (twister.HasMember("letters"))
            for (const auto& mark : twister["letters"].GetArray()) marked = marked || letter == mark.GetString();
        count += marked ? 1 : 0;
    }
    return count;
}

TEST_F(AppScriptsTest, SettingsFromEveryScreen) {
    const int all = twisterCount(""), withR = twisterCount("Р");
    ASSERT_LT(withR, all);
    const harness::ProcessResult result =
        run("settings-every-screen.script", {{"PRIVACY_URL", pageAddress("privacy.html")},
                                             {"STORE_URL", pageAddress("about.html")},
                                             {"ALL_TWISTERS", std::to_string(all)},
                                             {"ALL_FIRST_PERCENT", firstPageProgress(all)},
                                             {"R_TWISTERS", std::to_string(withR)},
                                             {"R_FIRST_PERCENT", firstPageProgress(withR)}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The builder re-read the keyboard kind when the settings closed.
    const std::vector<std::string> tiles = tileLines(result.out, "А");
    ASSERT_EQ(tiles.size(), 2u) << result.out;
    EXPECT_NE(tiles[0].find("colour=#fc4349"), std::string::npos) << tiles[0];
    EXPECT_EQ(tiles[1].find("colour=#fc4349"), std::string::npos) << tiles[1];
    // The trainer re-read the letter case: the same first word, now in capitals.
    const std::vector<std::string> cells = dumpTexts(result.out, "TrainerCell");
    ASSERT_GE(cells.size(), 2u) << result.out;
    const std::string first = cells.front();
    const std::string upper = u32ToUtf8(u32ToUpper(utf8ToU32(first)));
    EXPECT_NE(first, upper);
    EXPECT_NE(std::find(cells.begin(), cells.end(), upper), cells.end()) << first;
    // The twister shown after the choice (its page count is checked by the
    // script) has the sound in it.
    std::string twister;
    for (const std::string& line : dumpTexts(result.out, "TrainerTwisterLine")) twister += line + " ";
    EXPECT_NE(utf8ToUpperU32(twister).find(U'Р'), std::u32string::npos) << twister;
}

TEST_F(AppScriptsTest, EveryCommandOnTheMainMenuTheSettingsAndTheTrainer) {
    const harness::ProcessResult result = run("every-command.script", {{"STORE_URL", pageAddress("about.html")}});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // A tap on a button under the exit question is refused, not sent to nothing.
    const harness::ProcessResult covered = runText("wait-idle\nkey back\ntap-node MainMenuTwisters\n", "1080x1920");
    EXPECT_EQ(covered.exitCode, 1);
    EXPECT_NE(covered.err.find("run.script:3: the node named \"MainMenuTwisters\" is covered by PopUp \"PopUp\""),
              std::string::npos)
        << covered.err;
}

// The builder's screens on a tall phone and on the smallest screen; the shots
// stay in the test's folder (DICTION_KEEP_SHOTS=DIR keeps a copy there).
class BuilderScreensScriptTest : public AppScriptsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BuilderScreensScriptTest, EveryScreenIsReachedAndShot) {
    const char* keep = std::getenv("DICTION_KEEP_SHOTS");
    const std::string shots = keep ? std::string(keep) + "/" + GetParam() : env().tempPath("shots");
    ASSERT_TRUE(pf::FileUtils::getInstance().createDirectory(shots));
    const harness::ProcessResult result = run("builder-screens.script", {{"SHOTS", shots}}, GetParam());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* shot : {"keyboard", "filters", "exclude-choose", "exclude-applied", "help", "help-keys", "empty",
                             "keyboard-standard"})
        EXPECT_TRUE(pf::FileUtils::getInstance().isFileExist(shots + "/" + shot + ".png")) << shot;
}

INSTANTIATE_TEST_SUITE_P(Frames, BuilderScreensScriptTest, ::testing::Values("1080x1920", "320x480"));

// The typical request on both keyboards, each from a first launch, with the
// counts that the command-line search prints for the same patterns.
class TypicalRequestScriptTest : public AppScriptsTest, public ::testing::WithParamInterface<int> {
protected:
};

TEST_P(TypicalRequestScriptTest, FromTheFirstLaunchToTheFavorites) {
    dataDir = env().tempPath("first-launch");  // not used up by SetUp
    const bool standard = GetParam() == 1;
    const std::string keyboard =
        standard
            ? "tap-node BuilderMenu\nwait-idle\ntap-node Option-standart_keyboard\ntap-node SettingsBack\nwait-idle"
            : "";
    const harness::ProcessResult result =
        run("typical-request.script", {{"KEYBOARD", keyboard},
                                       {"KEYBOARD_VALUE", standard ? "1" : "0"},
                                       {"WORDS_R", searchCount({"р"})},
                                       {"SYLLABLES_R", searchCount({"--syllables", "р"})},
                                       {"WORDS_RV", searchCount({"р", "V"})},
                                       {"SYLLABLES_RV", searchCount({"--syllables", "р", "V"})},
                                       {"WORDS_START_RV", searchCount({"--start", "р", "V"})},
                                       {"FAVORITES", "result_2_р_ы result_р_2_21"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The trainer's first word, its found syllable in the mark colour.
    EXPECT_NE(result.out.find("\"TrainerCell\" text=\"Раб\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("runs=[#8e001c \"Ра\", #424242 \"б\"]"), std::string::npos) << result.out;
}

// The everyday words first, each with its stress, and the frequency filter
// keeping what diction-search --common keeps.
TEST_F(AppScriptsTest, CommonWordsFirstWithTheirStressesAndTheFrequencyFilter) {
    dataDir = env().tempPath("first-launch");  // the builder opens by itself
    const std::string shots = env().tempPath("");
    const harness::ProcessResult result =
        run("common-words.script", {{"WORDS_RV", searchCount({"р", "V"})},
                                    {"WORDS_COMMON_RV", searchCount({"--common", "р", "V"})},
                                    {"SHOTS", shots}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* shown : {"Кото\u0301рый", "Го\u0301род", "Вре\u0301мя", "Река\u0301", "Рабо\u0301та"})
        EXPECT_NE(result.out.find(std::string("\"TrainerCell\" text=\"") + shown + "\""), std::string::npos)
            << shown << " in\n"
            << result.out;
    EXPECT_TRUE(std::filesystem::exists(shots + "common-words.png"));
}

std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Recording through SDL's disk driver: the capture reads the test's reading
// of a twister (espeak-ng at 150 words a minute, 16 kHz raw samples).
class RecordingScriptsTest : public AppScriptsTest {
protected:
    void TearDown() override {
        for (const char* name : {"SDL_DISKAUDIOFILE", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIODELAY"})
            harness::setEnvironment(name, std::nullopt);
        harness::setEnvironment("SDL_AUDIODRIVER", "dummy");
        AppScriptsTest::TearDown();
    }
    void useDiskSound(const std::string& input) {
        harness::setEnvironment("SDL_AUDIODRIVER", "disk");
        harness::setEnvironment("SDL_DISKAUDIOFILE", env().tempPath("out.raw"));
        harness::setEnvironment("SDL_DISKAUDIOFILEIN", input);
        harness::setEnvironment("SDL_DISKAUDIODELAY", "0");
    }
};

TEST_F(RecordingScriptsTest, RecordStopPlayAndCompare) {
    pf::SpeachWords::init();
    pf::SpeachWords::waitUntilStarted(10);
    if (!pf::SpeachWords::getState()) GTEST_SKIP() << "espeak-ng's Russian voice is not available";
    std::vector<int16_t> spoken;
    const int rate = pf::SpeachWords::synthesize("Шла Саша по шоссе и сосала сушку.", 150, spoken);
    std::vector<int16_t> input(4800, 0);
    const std::vector<int16_t> speech = audio::resample(spoken.data(), spoken.size(), rate, audio::kTakeRate);
    input.insert(input.end(), speech.begin(), speech.end());
    const std::string inputPath = env().tempPath("in.raw");
    std::ofstream(inputPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size() * 2));
    useDiskSound(inputPath);
    const std::string shots = env().tempPath("");
    const harness::ProcessResult result = run("recording.script", {{"SHOTS", shots}});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // The panel's speaking time is the reading's.
    const std::vector<std::string> figures = dumpTexts(result.out, "RecordingFigure");
    ASSERT_EQ(figures.size(), 5u) << result.out;
    const audio::Analysis source = audio::analyze(input, audio::kTakeRate, 0);
    // "Длительность речи: 1,9 с, образец ...": the take's figure, decimal comma.
    const std::string prefix = "Длительность речи: ";
    ASSERT_EQ(figures[0].rfind(prefix, 0), 0u) << figures[0];
    std::string number = figures[0].substr(prefix.size(), figures[0].find(' ', prefix.size()) - prefix.size());
    std::replace(number.begin(), number.end(), ',', '.');
    const double shown = std::stod(number);
    EXPECT_NEAR(shown, source.speakingSeconds, 0.1 * source.speakingSeconds + 0.05) << figures[0];

    // The take on disk, in the index, and in the log.
    const std::string folder = dataDir + "/data/recordings/";
    const std::vector<audio::TakeInfo> takes = audio::parseIndex(readWhole(folder + "index.json"));
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].mode, "twisters");
    std::vector<int16_t> decoded;
    int decodedRate = 0;
    std::string error;
    ASSERT_TRUE(audio::decodeAudio(readWhole(folder + takes[0].file), decoded, decodedRate, error)) << error;
    EXPECT_NEAR(static_cast<double>(decoded.size()) / decodedRate, audio::kMaxTakeSeconds, 0.05);
    const std::string log = readWhole(dataDir + "/state/diction.log");
    EXPECT_NE(log.find("recording: saved " + takes[0].file), std::string::npos);
    EXPECT_NE(log.find("recording: " + figures[0]), std::string::npos);
    EXPECT_NE(log.find("tempo: a round at"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shots + "recording-compare.png"));
}

TEST_F(RecordingScriptsTest, ACaptureDeviceThatCannotOpen) {
    useDiskSound(env().tempPath("no-such-input.raw"));
    const harness::ProcessResult result = run("recording-no-microphone.script", {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"RecordButton\" pos="), std::string::npos);
    EXPECT_NE(result.out.find("disabled"), std::string::npos) << "the button waits for the next attempt";
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/data/recordings/index.json"));
    EXPECT_NE(readWhole(dataDir + "/state/diction.log").find("audio: cannot open a capture device"), std::string::npos);
}

TEST_F(AppScriptsTest, TwistersAndLiguriaFromTheMainMenu) {
    // The shipped asset's count, as the trainer's progress label shows it.
    std::ifstream asset(std::string(DICTION_SOURCE_DIR) + "/res/all_twisters");
    std::stringstream json;
    json << asset.rdbuf();
    rapidjson::Document document;
    document.Parse(json.str().c_str());
    ASSERT_TRUE(document.IsObject() && document.HasMember("objects"));
    const int kTwisters = static_cast<int>(document["objects"].Size());
    auto percent = [kTwisters](int shown) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(static_cast<float>(shown) / kTwisters * 100.f));
        return std::string(text);
    };
    std::string pageDowns;
    for (int i = 0; i < 60; ++i) pageDowns += "key pagedown\n";
    const std::string shots = env().tempPath("");
    const harness::ProcessResult result = run("twisters-and-liguria.script", {{"TWISTERS", std::to_string(kTwisters)},
                                                                              {"FIRST_PERCENT", percent(1)},
                                                                              {"SECOND_PERCENT", percent(2)},
                                                                              {"SHOTS", shots},
                                                                              {"PAGE_DOWNS", pageDowns}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Paged to its end, the list shows the last line of the text, with its stresses.
    EXPECT_NE(result.out.find("не пы\u0301тка!\""), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::exists(shots + "twisters.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "liguria.png"));
}

// Tab, Shift+Tab, Enter and Escape alone reach every screen of the main menu
// (the favorites and the words and syllables trainers from there, the settings, the builder and its help
// with a search, its filter page and the words trainer, twisters, liguria),
// come back each time and leave through the exit question.
TEST_F(AppScriptsTest, KeyboardOnlyIntoEveryScreenAndBack) {
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/res/result_2_р_ы", std::ios::binary);
    std::stringstream prepared;
    prepared << in.rdbuf();
    rapidjson::Document result;
    result.Parse(prepared.str().c_str());
    ASSERT_TRUE(result.IsObject() && result.HasMember("words") && !result["words"].Empty() &&
                result.HasMember("activePatterns") && !result["activePatterns"].Empty());
    // The trainer shows words with a capital first letter by default.
    std::u32string first = utf8ToU32(result["words"][0]["w"].GetString());
    first[0] = u32ToUpper(first.substr(0, 1))[0];
    // The builder's any-consonant search, as the command line finds it.
    const std::string search = harness::builtProgram("tools/diction-search/diction-search");
    const harness::ProcessResult count = harness::runProcess({search, "--count", "C"}, env().dataDir());
    const harness::ProcessResult words = harness::runProcess({search, "C"}, env().dataDir());
    ASSERT_EQ(count.exitCode, 0) << count.err;
    ASSERT_EQ(words.exitCode, 0) << words.err;
    std::u32string firstC = utf8ToU32(words.out.substr(0, words.out.find('\t')));
    ASSERT_FALSE(firstC.empty());
    firstC[0] = u32ToUpper(firstC.substr(0, 1))[0];
    const int twisters = twisterCount("");
    const harness::ProcessResult run =
        this->run("keyboard-only.script", {{"FIRST_WORD", u32ToUtf8(first)},
                                           {"FIRST_SYLLABLE", result["activePatterns"][0].GetString()},
                                           {"WORDS_C", count.out.substr(0, count.out.find('\n'))},
                                           {"FIRST_C_WORD", u32ToUtf8(firstC)},
                                           {"TWISTERS", std::to_string(twisters)},
                                           {"FIRST_PERCENT", firstPageProgress(twisters)}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The builder's help, opened and paged by the keyboard.
    const std::vector<std::string> help = dumpTexts(run.out, "HelpText");
    ASSERT_EQ(help.size(), 2u) << run.out;
    EXPECT_EQ(help[0].rfind("Словарь содержит", 0), 0u) << help[0];
    EXPECT_NE(help[1].find("заменяет любую гласную"), std::string::npos) << help[1];
    std::ifstream log(dataDir + "/state/diction.log");
    std::stringstream lines;
    lines << log.rdbuf();
    EXPECT_NE(lines.str().find("Utility::minimizeApp"), std::string::npos) << "the last Enter answered yes";
}

INSTANTIATE_TEST_SUITE_P(Keyboards, TypicalRequestScriptTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "Standard" : "Professional"; });

// Latin keys and Backspace: each count equals the command-line search's.
class LatinKeysScriptTest : public TypicalRequestScriptTest {};

TEST_F(LatinKeysScriptTest, TypedOnALatinLayoutAndTakenBackSoundBySound) {
    dataDir = env().tempPath("first-launch");
    const harness::ProcessResult result =
        run("latin-keys.script", {{"WORDS_R", searchCount({"р"})},
                                  {"WORDS_RV", searchCount({"р", "V"})},
                                  {"SYLLABLES_RV", searchCount({"--syllables", "р", "V"})},
                                  {"WORDS_RVD", searchCount({"р", "V", "д"})}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// Two patterns saved in the builder, trained together from the favorites,
// one deleted; a restart shows the same list. The merged training holds the
// union of what the command-line search finds for the two patterns.
class FavoritesScriptTest : public AppScriptsTest {
protected:
    std::set<std::string> searchLines(const std::vector<std::string>& pattern) {
        std::vector<std::string> args = {harness::builtProgram("tools/diction-search/diction-search")};
        args.insert(args.end(), pattern.begin(), pattern.end());
        const harness::ProcessResult result = harness::runProcess(args, env().dataDir());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::set<std::string> lines;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);)
            if (!line.empty()) lines.insert(line);
        return lines;
    }
    // The word counts of the merges, in the order they ran.
    std::vector<size_t> mergedCounts() const {
        std::ifstream log(dataDir + "/state/diction.log");
        std::vector<size_t> counts;
        const std::string mark = "merged ";
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find(mark);
            if (at != std::string::npos && line.find(" saved patterns") != std::string::npos)
                counts.push_back(std::stoul(line.substr(at + mark.size())));
        }
        return counts;
    }
};

TEST_F(FavoritesScriptTest, SaveTwoTrainBothDeleteOneRestart) {
    std::set<std::string> both = searchLines({"р", "V"});
    const size_t alone = both.size();
    const std::set<std::string> second = searchLines({"л", "V"});
    both.insert(second.begin(), second.end());
    ASSERT_GT(both.size(), alone);

    const harness::ProcessResult result = run("favorites.script", {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(mergedCounts(), (std::vector<size_t>{both.size(), alone}));
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/data/patterns_h3B/result_л_2")) << "the cache file stays";

    const harness::ProcessResult restarted = run("favorites-after-restart.script", {});
    EXPECT_EQ(restarted.exitCode, 0) << restarted.err;
}

}  // namespace
