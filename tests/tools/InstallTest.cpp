// `cmake --install` into a temporary prefix, the tree moved elsewhere, and
// the installed programs run from there as a user would run them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace {

namespace fs = std::filesystem;

class InstallTest : public harness::ProcessTest {
protected:
    harness::ProcessResult run(const std::vector<std::string>& args) {
        return harness::runProcess(args, env().dataDir());
    }
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(InstallTest, AnInstalledTreeMovedElsewhereRunsAndWithoutItsFilesFailsClearly) {
    const fs::path first = env().tempPath("first");
    const fs::path moved = env().tempPath("moved");
    const harness::ProcessResult install =
        run({DICTION_CMAKE_COMMAND, "--install", DICTION_BINARY_DIR, "--prefix", first.string()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    fs::rename(first, moved);

    for (const char* file :
         {"bin/diction", "bin/diction-search", "share/diction/res/layout", "share/diction/res/all_words.txt",
          "share/diction/res/buttons/yes_normal.png", "share/diction/fonts/Ubuntu-Bold.ttf",
          "share/diction/fonts/PTM55F.ttf", "share/applications/diction.desktop",
          "share/icons/hicolor/16x16/apps/diction.png", "share/icons/hicolor/256x256/apps/diction.png",
          "share/man/man1/diction.1", "share/man/man1/diction-search.1"})
        EXPECT_TRUE(fs::is_regular_file(moved / file)) << file;
    EXPECT_NE(readFile(moved / "share/applications/diction.desktop").find("Exec=diction"), std::string::npos);

    const std::string diction = (moved / "bin/diction").string();
    const std::string search = (moved / "bin/diction-search").string();
    const fs::path script = env().tempPath("menu.txt");
    const fs::path shot = env().tempPath("menu.png");
    std::ofstream(script) << "wait-idle\nshot " << shot.string() << "\n";
    const fs::path data = env().tempPath("data");
    const harness::ProcessResult app =
        run({diction, "--headless", "--data-dir", data.string(), "--script", script.string()});
    EXPECT_EQ(app.exitCode, 0) << app.err;
    EXPECT_TRUE(fs::is_regular_file(shot));
    EXPECT_NE(readFile(data / "state/diction.log").find(moved.string() + "/share/diction/res/layout"),
              std::string::npos)
        << "the moved tree's own files are used";

    const harness::ProcessResult words = run({search, "--count", "р", "ы"});
    EXPECT_EQ(words.exitCode, 0) << words.err;
    EXPECT_GT(std::stoi(words.out), 100);

    fs::rename(moved / "share/diction", moved / "share/elsewhere");
    const harness::ProcessResult blind = run({diction, "--headless", "--data-dir", data.string()});
    EXPECT_EQ(blind.exitCode, 1);
    EXPECT_NE(blind.err.find("cannot find the application's files"), std::string::npos) << blind.err;
    EXPECT_NE(blind.err.find(moved.string() + "/share/diction/"), std::string::npos) << blind.err;
    // Started from a folder that has res/ and fonts/ of its own (the source
    // tree), it still does not take those.
    const harness::ProcessResult elsewhere =
        run({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" --headless --data-dir \"$2\"", DICTION_SOURCE_DIR, diction,
             data.string()});
    EXPECT_EQ(elsewhere.exitCode, 1) << elsewhere.err;
    EXPECT_NE(elsewhere.err.find("cannot find the application's files"), std::string::npos) << elsewhere.err;
    const harness::ProcessResult lost = run({search, "р"});
    EXPECT_EQ(lost.exitCode, 1) << lost.out << lost.err;
    EXPECT_NE(lost.err.find("all_words.txt"), std::string::npos) << lost.err;
}

}  // namespace
