#include <cstdlib>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"

using namespace pf;
namespace fs = std::filesystem;

namespace {

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "pf-files-XXXXXX").string();
        m_path = std::string(mkdtemp(pattern.data())) + "/";
    }
    ~TempDir() { fs::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Keeps log lines for assertions and off the terminal.
class LogLines {
public:
    LogLines() {
        setLogToStderr(false);
        setLogObserver([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() {
        setLogObserver(nullptr);
        setLogToStderr(true);
    }
    bool contains(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace

class FileUtilsTest : public ::testing::Test {
protected:
    FileUtils& files = FileUtils::getInstance();
    TempDir dir;
};

TEST_F(FileUtilsTest, XdgVariablesChooseTheDirectoriesUnlessUnsetEmptyOrRelative) {
    std::string home = dir.path() + "home";
    ScopedEnv homeEnv("HOME", home);
    struct Case {
        const char* what;
        std::optional<std::string> data, config, state;
        std::string expectData, expectConfig, expectState;
    };
    const Case cases[] = {
        {"unset: defaults under HOME", std::nullopt, std::nullopt, std::nullopt, home + "/.local/share/app/",
         home + "/.config/app/", home + "/.local/state/app/"},
        {"absolute: used", dir.path() + "d", dir.path() + "c", dir.path() + "s", dir.path() + "d/app/",
         dir.path() + "c/app/", dir.path() + "s/app/"},
        {"empty and relative: defaults", std::string(""), std::string("rel/config"), std::string("./state"),
         home + "/.local/share/app/", home + "/.config/app/", home + "/.local/state/app/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv d("XDG_DATA_HOME", c.data), cf("XDG_CONFIG_HOME", c.config), s("XDG_STATE_HOME", c.state);
        files.setupDirectories("app");
        EXPECT_EQ(files.getWritablePath(), c.expectData);
        EXPECT_EQ(files.getConfigPath(), c.expectConfig);
        EXPECT_EQ(files.getStatePath(), c.expectState);
        EXPECT_TRUE(files.isDirectoryExist(c.expectData));
        EXPECT_TRUE(files.isDirectoryExist(c.expectConfig));
        EXPECT_TRUE(files.isDirectoryExist(c.expectState));
    }
}

TEST_F(FileUtilsTest, ADataDirHoldsAllThreeDirectories) {
    ScopedEnv d("XDG_DATA_HOME", dir.path() + "ignored");
    files.setupDirectories("app", dir.path() + "run");
    EXPECT_EQ(files.getWritablePath(), dir.path() + "run/data/");
    EXPECT_EQ(files.getConfigPath(), dir.path() + "run/config/");
    EXPECT_EQ(files.getStatePath(), dir.path() + "run/state/");
    EXPECT_TRUE(files.isDirectoryExist(dir.path() + "run/state"));
    EXPECT_FALSE(files.isDirectoryExist(dir.path() + "ignored"));
}

TEST_F(FileUtilsTest, SearchPathsFindTheFirstExistingMatch) {
    files.createDirectory(dir.path() + "one/res");
    files.createDirectory(dir.path() + "two/res");
    ASSERT_TRUE(files.writeStringToFile("2", dir.path() + "two/res/a.txt"));
    ASSERT_TRUE(files.writeStringToFile("1", dir.path() + "one/res/b.txt"));
    ASSERT_TRUE(files.writeStringToFile("2", dir.path() + "two/res/b.txt"));
    auto saved = files.getSearchPaths();
    files.setSearchPaths({dir.path() + "one", dir.path() + "two/"});
    EXPECT_EQ(files.fullPathForFilename("res/a.txt"), dir.path() + "two/res/a.txt");
    EXPECT_EQ(files.getStringFromFile("res/b.txt"), "1");
    // A miss names the place below the first folder, never the bare name,
    // which the current directory could answer.
    EXPECT_EQ(files.fullPathForFilename("res/missing.png"), dir.path() + "one/res/missing.png");
    EXPECT_EQ(files.fullPathForFilename("/abs/x"), "/abs/x");
    files.setSearchPaths(saved);
}

TEST_F(FileUtilsTest, DefaultSearchPathsAreTheBuildTreeThenTheSourceTree) {
    files.setSearchPaths({});
    const auto& paths = files.getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], std::string(DICTION_BINARY_DIR) + "/assets/");
    EXPECT_EQ(paths[1], std::string(DICTION_SOURCE_DIR) + "/");
}

TEST_F(FileUtilsTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    std::string path = dir.path() + "f.txt";
    ASSERT_TRUE(files.writeStringToFile("first, longer text", path));
    ASSERT_TRUE(files.writeStringToFile("second", path));
    EXPECT_EQ(files.getStringFromFile(path), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(FileUtilsTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    LogLines log;
    // A directory where the file should go.
    std::string blocked = dir.path() + "blocked";
    files.createDirectory(blocked + "/inside");
    EXPECT_FALSE(files.writeStringToFile("new", blocked));
    EXPECT_TRUE(files.isDirectoryExist(blocked + "/inside"));
    // A missing parent directory.
    EXPECT_FALSE(files.writeStringToFile("new", dir.path() + "no/such/dir/file"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.contains("Cannot write " + blocked));
}

TEST_F(FileUtilsTest, AFailedWriteInAReadOnlyDirectoryKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    LogLines log;
    std::string sub = dir.path() + "ro/";
    files.createDirectory(sub);
    ASSERT_TRUE(files.writeStringToFile("old", sub + "f"));
    chmod(sub.c_str(), 0555);
    EXPECT_FALSE(files.writeStringToFile("new", sub + "f"));
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(files.getStringFromFile(sub + "f"), "old");
}

TEST_F(FileUtilsTest, DirectoriesAndFilesAreCreatedAndRemoved) {
    std::string deep = dir.path() + "a/b/c";
    EXPECT_TRUE(files.createDirectory(deep));
    ASSERT_TRUE(files.writeStringToFile("x", deep + "/f"));
    EXPECT_TRUE(files.isFileExist(deep + "/f"));
    EXPECT_FALSE(files.isFileExist(deep));
    EXPECT_FALSE(files.removeFile(deep));  // not a file
    EXPECT_TRUE(files.renameFile(deep + "/f", deep + "/g"));
    EXPECT_TRUE(files.removeFile(deep + "/g"));
    EXPECT_FALSE(files.isFileExist(deep + "/g"));
    EXPECT_EQ(files.getStringFromFile(deep + "/g"), "");
    EXPECT_TRUE(files.removeDirectory(dir.path() + "a"));
    EXPECT_FALSE(files.isDirectoryExist(dir.path() + "a"));
}

// A removal reaches through no symbolic link: whatever the path looks like,
// the folder a link points to keeps its file.
TEST_F(FileUtilsTest, RemovalsRemoveLinksNeverWhatTheyPointTo) {
    struct Case {
        const char* what;
        bool directory;  // removeDirectory, else removeFile
        std::string path;
        bool removed;
    };
    const std::string outside = dir.path() + "outside/";
    const std::string inside = dir.path() + "data/";
    const Case cases[] = {
        {"a link to a folder, with a trailing slash", true, inside + "dirlink/", true},
        {"a link to a folder", true, inside + "dirlink", true},
        {"a folder holding links", true, inside + "holder", true},
        {"a link to a file", false, inside + "filelink", true},
        {"a link to a folder given to removeFile with a slash", false, inside + "dirlink/", false},
        {"a file given with a trailing slash", false, inside + "plain/", false},
        {"an empty path", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.createDirectory(outside + "sub");
        ASSERT_TRUE(files.writeStringToFile("keep", outside + "sub/f"));
        ASSERT_TRUE(files.writeStringToFile("keep", outside + "f"));
        files.createDirectory(inside + "holder");
        ASSERT_TRUE(files.writeStringToFile("x", inside + "plain"));
        fs::create_directory_symlink(outside, inside + "dirlink");
        fs::create_directory_symlink(outside, inside + "holder/link");
        fs::create_symlink(outside + "f", inside + "filelink");

        bool removed = c.directory ? files.removeDirectory(c.path) : files.removeFile(c.path);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(files.getStringFromFile(outside + "f"), "keep");
        EXPECT_EQ(files.getStringFromFile(outside + "sub/f"), "keep");
        std::string entry = c.path;
        while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
        EXPECT_EQ(fs::exists(fs::symlink_status(entry)), !c.removed && !entry.empty());
        fs::remove_all(inside);
    }
}

TEST_F(FileUtilsTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
    using Status = FileUtils::ReadResult::Status;
    ASSERT_TRUE(files.writeStringToFile(std::string("a\0b", 3), dir.path() + "f"));
    files.createDirectory(dir.path() + "folder");
    FileUtils::ReadResult read = files.readFile(dir.path() + "f");
    EXPECT_EQ(read.status, Status::READ);
    EXPECT_EQ(read.text, std::string("a\0b", 3));
    EXPECT_EQ(files.readFile(dir.path() + "missing").status, Status::MISSING);
    EXPECT_EQ(files.readFile(dir.path() + "f/below").status, Status::MISSING);
    read = files.readFile(dir.path() + "folder");
    EXPECT_EQ(read.status, Status::FAILED);
    EXPECT_FALSE(read.error.empty());
    EXPECT_EQ(files.getStringFromFile(dir.path() + "folder"), "");
}

TEST_F(FileUtilsTest, OnlyOurOwnTemporaryFilesAreRemovedAsStale) {
    const std::string keep[] = {"settings.json", "a.tmp-12345", "a.tmp-1234567", ".tmp-abcdef", "a.tmp-ab_def"};
    const std::string stale[] = {"settings.json.tmp-AbC123", "result_р.tmp-zzzzzz"};
    for (const std::string& name : keep) ASSERT_TRUE(files.writeStringToFile("k", dir.path() + name));
    for (const std::string& name : stale) ASSERT_TRUE(files.writeStringToFile("s", dir.path() + name));
    files.createDirectory(dir.path() + "folder.tmp-abcdef");
    fs::create_symlink(dir.path() + "settings.json", dir.path() + "link.tmp-abcdef");
    EXPECT_EQ(files.removeStaleTemporaries(dir.path()), 2);
    for (const std::string& name : keep) EXPECT_TRUE(files.isFileExist(dir.path() + name)) << name;
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.path() + name)) << name;
    EXPECT_TRUE(files.isDirectoryExist(dir.path() + "folder.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(dir.path() + "link.tmp-abcdef"));
}

// --- Settings ------------------------------------------------------------------------

class SettingsTest : public FileUtilsTest {
protected:
    void SetUp() override { files.setupDirectories("app", dir.path()); }
    Settings& settings = Settings::getInstance();
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    settings.load();
    EXPECT_EQ(settings.path(), dir.path() + "config/settings.json");
    EXPECT_EQ(settings.getIntegerForKey("launches", 7), 7);
    settings.setIntegerForKey("launches", 3);
    settings.setStringForKey("patterns_saved_data", "р|ы \"quoted\"");
    settings.setIntegerForKey("gone", 1);
    settings.deleteValueForKey("gone");
    ASSERT_TRUE(settings.flush());

    settings.load();  // as a new process would
    EXPECT_EQ(settings.getIntegerForKey("launches"), 3);
    EXPECT_EQ(settings.getStringForKey("patterns_saved_data"), "р|ы \"quoted\"");
    EXPECT_FALSE(settings.hasKey("gone"));
    // A value of the other type reads as the default.
    EXPECT_EQ(settings.getStringForKey("launches", "dflt"), "dflt");
}

TEST_F(SettingsTest, ADamagedFileIsKeptAsideAndTheStoreKeepsOnlyWhatItStillHolds) {
    struct Case {
        const char* what;
        std::string text;
        bool keepsA;  // "a": 1 is whole in the text
    };
    const Case cases[] = {
        {"truncated", "{\"a\": 1, \"b\"", true}, {"not an object", "[1, 2]", false}, {"empty", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        std::string path = dir.path() + "config/settings.json";
        ASSERT_TRUE(files.writeStringToFile(c.text, path));
        settings.load();
        EXPECT_EQ(settings.hasKey("a"), c.keepsA);
        EXPECT_FALSE(settings.hasKey("b"));
        EXPECT_FALSE(files.isFileExist(path));
        std::string aside;
        for (const auto& entry : fs::directory_iterator(dir.path() + "config")) {
            std::string name = entry.path().filename().string();
            if (name.rfind("settings.json.damaged-", 0) == 0) aside = entry.path().string();
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(files.getStringFromFile(aside), c.text);
        EXPECT_TRUE(log.contains("damaged"));
        EXPECT_TRUE(log.contains(aside));
        files.removeFile(aside);
        // The store works as usual afterwards.
        settings.setIntegerForKey("a", 1);
        ASSERT_TRUE(settings.flush());
        settings.load();
        EXPECT_EQ(settings.getIntegerForKey("a"), 1);
        settings.deleteValueForKey("a");
    }
}

TEST_F(SettingsTest, ValuesOfOtherTypesAreSkippedNotFatal) {
    LogLines log;
    ASSERT_TRUE(
        files.writeStringToFile(R"({"n": 5, "f": 1.5, "list": [1], "s": "x"})", dir.path() + "config/settings.json"));
    settings.load();
    EXPECT_EQ(settings.getIntegerForKey("n"), 5);
    EXPECT_EQ(settings.getStringForKey("s"), "x");
    EXPECT_FALSE(settings.hasKey("f"));
    EXPECT_TRUE(log.contains("\"list\""));
}

// Values the store does not use are written back as they were read, flush
// after flush: a number that needs full precision must not drift.
TEST_F(SettingsTest, ValuesOfOtherTypesStayTheSameAcrossFlushes) {
    const std::string path = dir.path() + "config/settings.json";
    ASSERT_TRUE(
        files.writeStringToFile(R"({"big": 42424748364748364748, "f": 0.1, "e": [1e300, -2.5e-308], "n": 1})", path));
    settings.load();
    ASSERT_TRUE(settings.flush());
    const std::string first = files.getStringFromFile(path);
    for (int round = 0; round < 3; ++round) {
        settings.load();
        ASSERT_TRUE(settings.flush());
        EXPECT_EQ(files.getStringFromFile(path), first) << "after round " << round;
    }
    EXPECT_EQ(settings.getIntegerForKey("n"), 1);
}
