// The README's headless example, run as written: its arguments taken from
// the README itself, from a folder laid out like a clone, with a fresh data
// folder. It must exit 0 and leave the screenshots its script takes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

namespace fs = std::filesystem;

class ReadmeExampleTest : public harness::ProcessTest {};

TEST_F(ReadmeExampleTest, TheHeadlessExampleRunsAndTakesItsScreenshots) {
    std::ifstream readme(std::string(DICTION_SOURCE_DIR) + "/README.md");
    std::string line, example;
    while (std::getline(readme, line))
        if (line.find("./run --headless") != std::string::npos) example = line.substr(line.find("./run") + 5);
    ASSERT_FALSE(example.empty()) << "the README shows no ./run --headless example";
    example = example.substr(0, example.find('#'));

    const fs::path clone = env().tempPath("clone");
    fs::create_directories(clone);
    fs::create_directory_symlink(fs::path(DICTION_SOURCE_DIR) / "docs", clone / "docs");
    std::vector<std::string> args = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", clone.string(),
                                     harness::builtProgram("launch/diction")};
    std::istringstream words(example);
    std::string script;
    for (std::string word; words >> word;) {
        if (!args.empty() && args.back() == "--data-dir") word = env().tempPath("data");
        if (!args.empty() && args.back() == "--script") script = word;
        args.push_back(word);
    }
    ASSERT_FALSE(script.empty()) << example;
    const harness::ProcessResult run = harness::runProcess(args, env().dataDir());
    ASSERT_EQ(run.exitCode, 0) << example << "\n" << run.err;

    // The screenshots the script names.
    std::ifstream in(clone / script);
    int shots = 0;
    while (std::getline(in, line)) {
        if (line.rfind("shot ", 0) != 0) continue;
        ++shots;
        EXPECT_GT(fs::file_size(clone / line.substr(5)), 1000u) << line;
    }
    EXPECT_GT(shots, 0);
}

}  // namespace
