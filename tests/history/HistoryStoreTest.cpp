// The history file: schema and migrations, rows written and read back, and
// what a damaged, unusable, newer or full file leads to.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "history/HistoryStore.h"
#include "history/Sqlite.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own new folder under /tmp, and the history file in it does not exist until a
// store or a plain sql::Database creates it. Tests look at the file both through HistoryStore and
// through separate connections, so what they check is what reached the disk.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/diction-history-XXXXXX";
        // mkdtemp writes the final name over the six X's, so the pattern has to be a writable
        // array.
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/history.sqlite3";
    }
    // Removing the whole folder also takes the journal files and the files moved aside, whatever
    // their names.
    void TearDown() override { fs::remove_all(m_dir); }

    // The duration of 65 is deliberately not the 70 seconds between start and end, so a store that
    // worked it out from the two times would fail the comparison.
    static TrainingRecord sample(int64_t start) {
        TrainingRecord record;
        record.startedAt = start;
        record.endedAt = start + 70;
        record.utcOffset = 3 * 3600;
        record.duration = 65;
        record.mode = kModeWords;
        record.pattern = "result_р_2_21";
        record.pages = 3;
        record.words = 40;
        record.takes = 2;
        return record;
    }
    // Despite its name this runs any query that gives one integer, such as the count(*) below.
    // EXPECT_TRUE does not leave the function, so a failed open has to be handled again on the
    // return; -1 is a value no test expects.
    int64_t pragma(const char* text) {
        sql::Status status;
        auto db = sql::Database::open(m_path, false, status);
        EXPECT_TRUE(db) << status.message;
        return db ? db->queryInt(text, -1, status) : -1;
    }
    // Folder order is unspecified, so the names come in no fixed order and a caller may rely on
    // the first one only when there is exactly one.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::string m_dir, m_path;
};

TEST_F(HistoryStoreTest, NewFileHasTheSchemaInWalModeAndKeepsRows) {
    HistoryStore store;
    ASSERT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
    TrainingRecord first = sample(1000), second = sample(2000);
    // The second row takes the other path through the text columns: an empty pattern and a
    // Cyrillic sound, where the first has a pattern and no sound.
    second.mode = kModeTwisters;
    second.pattern.clear();
    second.sound = "Р";
    std::string reason;
    ASSERT_TRUE(store.add(first, reason)) << reason;
    ASSERT_TRUE(store.add(second, reason)) << reason;
    // sample() sets no id, so different ids here mean that add() filled them in on the records
    // passed to it.
    EXPECT_LT(first.id, second.id);
    store.close();

    // A second store on the same path can know the rows only from the file.
    HistoryStore again;
    ASSERT_EQ(again.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
    std::vector<TrainingRecord> rows;
    ASSERT_TRUE(again.readAll(rows, reason)) << reason;
    EXPECT_EQ(rows, (std::vector<TrainingRecord>{first, second}));
    again.close();
    EXPECT_EQ(pragma("PRAGMA user_version"), HistoryStore::schemaVersion());
    sql::Status status;
    auto db = sql::Database::open(m_path, false, status);
    // SQLite keeps WAL mode in the database file itself, so a connection that never asked for it
    // still reports it.
    auto mode = db->prepare("PRAGMA journal_mode", status);
    ASSERT_EQ(mode->step().code, 100);
    EXPECT_EQ(mode->columnText(0), "wal");
}

// A file of the first schema (as the first release wrote it) gets the later
// steps and keeps its rows.
TEST_F(HistoryStoreTest, FirstVersionIsMigratedWithItsRows) {
    {
        // The block ends this connection before the store opens the same file.
        sql::Status status;
        auto db = sql::Database::open(m_path, true, status);
        // user_version is a number SQLite keeps in the file header for the application's own use;
        // 1 marks the first schema. The row leaves out utc_offset, sound, pages, words and takes,
        // so those come from the column defaults.
        ASSERT_TRUE(db->exec("CREATE TABLE trainings (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL,"
                             " ended_at INTEGER NOT NULL, utc_offset INTEGER NOT NULL DEFAULT 0,"
                             " duration INTEGER NOT NULL, mode TEXT NOT NULL, pattern TEXT NOT NULL DEFAULT '',"
                             " sound TEXT NOT NULL DEFAULT '', pages INTEGER NOT NULL DEFAULT 0,"
                             " words INTEGER NOT NULL DEFAULT 0, takes INTEGER NOT NULL DEFAULT 0);"
                             "INSERT INTO trainings (started_at, ended_at, duration, mode, pattern)"
                             " VALUES (100, 200, 90, 'words', 'result_ш');"
                             "PRAGMA user_version=1;")
                        .ok());
    }
    HistoryStore store;
    // An old schema counts as a normal open: the outcome is OPENED, the same as for a new file.
    ASSERT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
    std::vector<TrainingRecord> rows;
    std::string reason;
    ASSERT_TRUE(store.readAll(rows, reason));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pattern, "result_ш");
    EXPECT_EQ(rows[0].duration, 90);
    store.close();
    EXPECT_EQ(pragma("PRAGMA user_version"), HistoryStore::schemaVersion());
    // The table made above has nothing called trainings_by_end, so finding it shows that a later
    // step really ran and did not just raise the version number.
    EXPECT_EQ(pragma("SELECT count(*) FROM sqlite_master WHERE name='trainings_by_end'"), 1);
}

// How a file arrives damaged, and that each is moved aside (with its journal
// files) and a working history started in its place.
TEST_F(HistoryStoreTest, DamagedFileIsMovedAsideAndANewOneStarted) {
    struct Case {
        const char* name;
        // Gets the path of a closed database of 300 rows and spoils it in place.
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"NotADatabase", [](const std::string& path) { std::ofstream(path) << std::string(8192, 'x'); }},
        {"PagesOverwritten",
         [](const std::string& path) {
             // A good header, the pages after it garbage.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             // Opening for both reading and writing keeps the old contents, so only bytes 4096 to
             // 16383 turn to garbage and the header before them stays readable.
             file.seekp(4096);
             file << std::string(3 * 4096, '\xA5');
         }},
        {"Truncated", [](const std::string& path) { ::truncate(path.c_str(), 4096 + 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each case. Without this the file moved aside
        // by one case would still be there in the next, and the count of one would fail.
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        {
            HistoryStore store;
            ASSERT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
            std::string reason;
            // 300 patterns of 200 bytes are 60,000 bytes, so the file reaches well past both the
            // overwritten range and the point where it is cut.
            for (int i = 0; i < 300; ++i) {
                TrainingRecord record = sample(i);
                record.pattern = std::string(200, 'p');
                ASSERT_TRUE(store.add(record, reason));
            }
        }  // closing checkpoints the journal into the file
        c.damage(m_path);
        HistoryStore store;
        const HistoryStore::Opened opened = store.open(m_path);
        EXPECT_EQ(opened.outcome, HistoryStore::Opened::Outcome::REPLACED) << opened.reason;
        EXPECT_EQ(asideFiles().size(), 1u);
        // A failed EXPECT above does not stop the test, so an empty list must not be indexed here.
        EXPECT_EQ(fs::path(opened.aside).filename().string(), asideFiles().empty() ? "" : asideFiles()[0]);
        // The replacement has to be a working history, not just an open file, so a row is added to
        // it.
        TrainingRecord record = sample(5);
        std::string reason;
        EXPECT_TRUE(store.add(record, reason)) << reason;
    }
}

TEST_F(HistoryStoreTest, UnusablePlaceIsNotWrittenAndNothingIsMoved) {
    struct Case {
        const char* name;
        std::string path;
    };
    fs::create_directory(m_path);  // a folder in place of the file
    // A path that goes through a plain file can never be opened. None of the three cases relies on
    // permissions, so they also fail for root.
    std::ofstream(m_dir + "/file") << "x";
    const Case cases[] = {
        {"FolderInPlace", m_path},
        {"FolderIsAFile", m_dir + "/file/history.sqlite3"},
        {"FolderMissing", m_dir + "/missing/history.sqlite3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryStore store;
        EXPECT_EQ(store.open(c.path).outcome, HistoryStore::Opened::Outcome::UNWRITABLE);
        EXPECT_FALSE(store.isOpen());
        // A place that cannot be used must not be taken for a damaged file: the folder at m_path
        // keeps its name.
        EXPECT_TRUE(asideFiles().empty());
        TrainingRecord record = sample(1);
        std::string reason;
        // Adding to a store that did not open has to fail with false, so a caller may try without
        // asking isOpen() first.
        EXPECT_FALSE(store.add(record, reason));
    }
}

TEST_F(HistoryStoreTest, NewerSchemaIsLeftAlone) {
    {
        sql::Status status;
        auto db = sql::Database::open(m_path, true, status);
        // 99 stands for a schema above the one this program knows, with a table it has never seen.
        ASSERT_TRUE(db->exec("CREATE TABLE future (x); PRAGMA user_version=99;").ok());
    }
    HistoryStore store;
    EXPECT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::NEWER);
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(asideFiles().empty());
    // The version is read again from the file, to show that the refused open did not stamp its own
    // number on it.
    EXPECT_EQ(pragma("PRAGMA user_version"), 99);
}

TEST_F(HistoryStoreTest, FullFileRefusesTheRowAndKeepsTheOthers) {
    HistoryStore store;
    ASSERT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
    TrainingRecord kept = sample(1);
    std::string reason;
    ASSERT_TRUE(store.add(kept, reason));
    // The limit is the size the file already has, so from here on it cannot grow by a single page.
    store.limitPages(static_cast<int>(pragma("PRAGMA page_count")));
    TrainingRecord big = sample(2);
    // With pages of 4096 bytes, 20,000 bytes take nearly five of them, more than the space left
    // over in the existing ones.
    big.pattern = std::string(20000, 'p');
    EXPECT_FALSE(store.add(big, reason));
    // SQLite's own text for this error is "database or disk is full", and the reason has to carry
    // that word through.
    EXPECT_NE(reason.find("full"), std::string::npos) << reason;
    std::vector<TrainingRecord> rows;
    ASSERT_TRUE(store.readAll(rows, reason));
    // The refused row leaves nothing behind, and the store can still be read after the failure.
    EXPECT_EQ(rows, std::vector<TrainingRecord>{kept});
}

}  // namespace
