// The application's own command line, run as a user runs it: where the log
// goes, the short forms, and an option missing its value.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

class DictionCommandTest : public harness::ProcessTest {
protected:
    harness::ProcessResult run(std::vector<std::string> args) {
        args.insert(args.begin(), harness::builtProgram("launch/diction"));
        return harness::runProcess(args, env().dataDir());
    }
    std::string readLog(const std::string& dataDir) {
        std::ifstream in(dataDir + "/state/diction.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DictionCommandTest, TheLogGoesToItsFileAndToStandardErrorOnlyWithVerbose) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        const std::string data = env().tempPath(verbose ? "loud" : "quiet");
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        if (verbose) args.push_back("--verbose");
        const harness::ProcessResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(readLog(data).find("content scale factor is"), std::string::npos);
        EXPECT_EQ(result.err.find("content scale factor is") != std::string::npos, verbose) << result.err;
    }
}

TEST_F(DictionCommandTest, ShortFormsAndAMissingValueAnswerAsTheLongForms) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;  // part of standard output
        const char* err;  // part of standard error
    };
    const Case cases[] = {
        {{"-V"}, 0, "diction " DICTION_VERSION_TEXT, ""},
        {{"-h"}, 0, "--data-dir DIR", ""},
        {{"--data-dir", "--headless"}, 2, "", "option --data-dir needs a value"},
        {{"--frame"}, 2, "", "option --frame needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const harness::ProcessResult result = run(c.args);
        EXPECT_EQ(result.exitCode, c.code);
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
}

// Without a display SDL would fall back to a driver that draws nowhere and
// the program would run unseen; it says so instead, before it writes anything.
TEST_F(DictionCommandTest, WithoutADisplayAWindowedRunSaysSoAndEnds) {
    struct SavedVariable {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<SavedVariable> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        ::unsetenv(name);
    }
    const std::string data = env().tempPath("no-display");
    const harness::ProcessResult result = run({"--data-dir", data});
    for (const SavedVariable& variable : saved)
        if (variable.value) ::setenv(variable.name, variable.value->c_str(), 1);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot open a window: no display (use --headless for scripts)"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(data));
}

}  // namespace
