// The log and the analytics journal, which only grow by appended lines: a
// link planted in their place never leads a line outside our folders, and
// each is rotated at 1 MB, keeping one previous file.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing journal fails the later find()
// checks instead of stopping the test. Binary mode keeps the bytes as they are, which the size and
// prefix comparisons need.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed at the end of the statement, before
// the journal opens the same path.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Journal {
    const char* name;
    std::string (*path)();
    // Writes one line holding `mark` through the journal's own way in.
    std::function<void(const std::string& mark)> write;
};

// The list is built once for the whole process, but each test has its own folder. That is why an
// entry holds a function for its path: a stored string would keep pointing into the first test's
// deleted folder.
const std::vector<Journal>& journals() {
    static const std::vector<Journal> all = {
        {"diction.log", [] { return pf::FileUtils::getInstance().getStatePath() + "diction.log"; },
         [](const std::string& mark) {
             // The file is opened as a launch does, then written.
             pf::setLogFile(pf::FileUtils::getInstance().getStatePath() + "diction.log");
             pf::log("line %s", mark.c_str());
             pf::setLogFile("");
         }},
        {"analytics.jsonl", [] { return pf::Analytics::filePath(); },
         [](const std::string& mark) { pf::Analytics::logEvent(mark); }},
    };
    return all;
}

class JournalFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::setLogToStderr(false);
        std::string pattern = (fs::temp_directory_path() / "pf-journal-XXXXXX").string();
        // mkdtemp fills in the X characters inside the pattern itself, so afterwards the string
        // holds the real folder name that m_dir is made from.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + "/";
        pf::FileUtils::getInstance().setupDirectories("app", m_dir + "run");
        fs::create_directories(m_dir + "outside");
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        pf::setLogToStderr(true);
    }
    std::string m_dir;
};

TEST_F(JournalFilesTest, APlantedLinkIsReplacedByARegularFileAndWhatItPointsToIsUntouched) {
    for (const Journal& journal : journals()) {
        SCOPED_TRACE(journal.name);
        const std::string path = journal.path();
        const std::string outside = m_dir + "outside/" + journal.name;
        writeText(outside, "not ours\n");
        // create_symlink fails if the name is already taken. Removing a file that does not exist
        // is no error, so this works whether or not the journal has been opened before.
        fs::remove(path);
        fs::create_symlink(outside, path);

        journal.write("mark-after-link");
        EXPECT_EQ(fileText(outside), "not ours\n");
        // symlink_status looks at the entry itself. A plain status would follow a link that was
        // still there and report its target as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_NE(fileText(path).find("mark-after-link"), std::string::npos);
    }
}

TEST_F(JournalFilesTest, AtOneMegabyteTheFileBecomesThePreviousOneAndANewOneBegins) {
    constexpr size_t kBound = 1u << 20;
    struct Case {
        const char* what;
        size_t before;  // bytes the file holds before the line
        bool rotates;
    };
    // In the second case 8 bytes are left, and "mark-new" alone is 8 characters, so its line end
    // already passes the bound: 1048568 + 8 + 1 = 1048577.
    const std::vector<Case> cases = {
        {"well below the bound", 1000, false},
        {"a line short of the bound", kBound - 8, true},
        {"far past it (grown before rotation existed)", 5 * kBound, true},
    };
    for (const Journal& journal : journals()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(journal.name) + ": " + c.what);
            const std::string path = journal.path();
            const std::string previous = path + ".1";
            // An older previous file exists in each case: a rotation has to replace it, and a
            // write without rotation has to leave it alone.
            writeText(previous, "the older previous file\n");
            const std::string old(c.before, 'x');
            writeText(path, old);

            journal.write("mark-new");
            const std::string now = fileText(path);
            EXPECT_NE(now.find("mark-new"), std::string::npos);
            if (c.rotates) {
                EXPECT_EQ(fileText(previous), old);
                // Searches backwards from the mark, so one leftover 'x' from the old content
                // before the new line is enough to fail.
                EXPECT_EQ(now.rfind('x', now.find("mark-new")), std::string::npos)
                    << "the new file holds only new lines";
            } else {
                EXPECT_EQ(now.substr(0, old.size()), old);
                EXPECT_EQ(fileText(previous), "the older previous file\n");
            }
            EXPECT_LE(now.size(), kBound);
            fs::remove(path);
            fs::remove(previous);
        }
    }
}

}  // namespace
