// The application run headless as a user runs it, through the scripts kept
// in tests/scripts/. A script's @NAME@ placeholders are filled in by its
// test; a failed check fails the run with the script's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "menu/LinkAddresses.h"
#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

class AppScriptsTest : public harness::HeadlessTest {
protected:
    harness::EnvironmentOptions environmentOptions() const override {
        harness::EnvironmentOptions options;
        options.withView = false;
        return options;
    }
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
        return harness::runProcess({harness::builtProgram("app/diction"), "--headless", "--data-dir", dataDir,
                                    "--frame", frame, "--script", path},
                                   env().dataDir());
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

// The dump lines of the tiles showing `letter`, in the order of the dumps.
std::vector<std::string> tileLines(const std::string& dump, const std::string& letter) {
    std::vector<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"baseHolderLabel\" text=\"" + letter + "\"") != std::string::npos) lines.push_back(line);
    return lines;
}

TEST_F(AppScriptsTest, SettingsFromEveryScreen) {
    const harness::ProcessResult result =
        run("settings-every-screen.script", {{"PRIVACY_URL", PRIVACY_POLICY_URL}, {"STORE_URL", STORE_PAGE_URL}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The builder re-read the keyboard kind when the settings closed.
    const std::vector<std::string> tiles = tileLines(result.out, "А");
    ASSERT_EQ(tiles.size(), 2u) << result.out;
    EXPECT_NE(tiles[0].find("colour=#fc4349"), std::string::npos) << tiles[0];
    EXPECT_EQ(tiles[1].find("colour=#fc4349"), std::string::npos) << tiles[1];
}

// The typical request on both keyboards, each from a first launch, with the
// counts that the command-line search prints for the same patterns.
class TypicalRequestScriptTest : public AppScriptsTest, public ::testing::WithParamInterface<int> {
protected:
    std::string searchCount(std::vector<std::string> args) {
        args.insert(args.begin(), {harness::builtProgram("tools/diction-search/diction-search"), "--count"});
        const harness::ProcessResult result = harness::runProcess(args, env().dataDir());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::string count = result.out;
        while (!count.empty() && (count.back() == '\n' || count.back() == ' ')) count.pop_back();
        return count;
    }
};

TEST_P(TypicalRequestScriptTest, FromTheFirstLaunchToTheFavorites) {
    dataDir = env().tempPath("first-launch");  // not used up by SetUp
    const bool standard = GetParam() == 1;
    const std::string keyboard =
        standard ? "tap-node BuilderMenu\nwait-idle\ntap-node Option-standart_keyboard\ntap-node SettingsBack\nwait-idle"
                 : "";
    const harness::ProcessResult result =
        run("typical-request.script",
            {{"KEYBOARD", keyboard},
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

TEST_F(AppScriptsTest, TwistersAndLiguriaFromTheMainMenu) {
    constexpr int kTwisters = 302;  // the shipped asset
    auto percent = [](int shown) {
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
    // Paged to its end, the list shows the last line of the text.
    EXPECT_NE(result.out.find("не пытка!\""), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::exists(shots + "twisters.png"));
    EXPECT_TRUE(std::filesystem::exists(shots + "liguria.png"));
}

INSTANTIATE_TEST_SUITE_P(Keyboards, TypicalRequestScriptTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "Standard" : "Professional"; });


}  // namespace
