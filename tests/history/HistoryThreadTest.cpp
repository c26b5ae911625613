// The history's writer thread: rows and notices come back only through the
// queue it was given, in order, and the user hears of a problem once.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "history/History.h"
#include "history/HistoryStore.h"

namespace {

namespace fs = std::filesystem;

// The test's main-thread queue: the writer posts, the test runs the posts.
class Queue {
public:
    // The returned function keeps a pointer to this queue, so the queue must outlive the History
    // it is given to. The lock is needed because the writer thread calls it while the test thread
    // may be draining.
    History::Post post() {
        return [this](std::function<void()> task) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        };
    }
    // The tasks are swapped out under the lock and run after it is released. A task may therefore
    // post again without deadlocking on the mutex; what it posts waits for the next drain.
    void drain() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks) task();
    }
    // Runs the posts until the history has nothing left to do.
    void settle(const History& history) {
        // No post runs during the wait, so busy() has to turn false through the writer's work
        // alone. After ten seconds the wait gives up, and a stuck writer shows as failed checks
        // instead of a hung test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (history.busy() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        drain();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

class HistoryThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/diction-history-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/history.sqlite3";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Each i gives a different duration, 60 + i, by which the tests tell the rows apart and check
    // their order.
    static TrainingRecord sample(int i) {
        TrainingRecord record;
        record.startedAt = 1000 + i;
        record.endedAt = 2000 + i;
        record.duration = 60 + i;
        record.mode = kModeWords;
        record.pattern = "result_р";
        return record;
    }

    std::string m_dir, m_path;
    // As members of the fixture, the queue and the notices outlive every History a test creates in
    // its body. The notices need no lock, as they are delivered by the tasks that drain() runs on
    // the test's thread.
    Queue m_queue;
    std::vector<std::string> m_notices;
};

TEST_F(HistoryThreadTest, RowsArriveThroughTheQueueInOrderAndStayOnDisk) {
    {
        History history(m_path, m_queue.post(), [this](const std::string& text) { m_notices.push_back(text); });
        int changes = 0;
        history.setChangeListener([&changes] { ++changes; });
        for (int i = 0; i < 20; ++i) history.record(sample(i));
        // Nothing reaches the main thread's copy before its queue runs.
        EXPECT_TRUE(history.records().empty());
        m_queue.settle(history);
        ASSERT_TRUE(history.loaded());
        ASSERT_EQ(history.records().size(), 20u);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(history.records()[static_cast<size_t>(i)].duration, 60 + i);
        EXPECT_EQ(changes, 21);  // the load, then each row
        // Nothing waits for this row, so only the end of history can get it to disk, which makes
        // 21 rows. The queue is not drained afterwards, so no post runs once history is gone.
        history.record(sample(99));
    }  // the last row is written before the thread ends
    HistoryStore store;
    ASSERT_EQ(store.open(m_path).outcome, HistoryStore::Opened::Outcome::OPENED);
    std::vector<TrainingRecord> rows;
    std::string reason;
    ASSERT_TRUE(store.readAll(rows, reason));
    EXPECT_EQ(rows.size(), 21u);
    EXPECT_TRUE(m_notices.empty());
}

TEST_F(HistoryThreadTest, UnwritablePlaceIsToldOnceAndTrainingsGoOn) {
    fs::create_directory(m_path);  // a folder where the file should be
    History history(m_path, m_queue.post(), [this](const std::string& text) { m_notices.push_back(text); });
    // Three trainings, each settled separately, give the history three chances to complain; one
    // notice is expected in all.
    for (int i = 0; i < 3; ++i) {
        history.record(sample(i));
        m_queue.settle(history);
    }
    // Loading counts as finished even when the file cannot be opened, and trainings that were not
    // written do not show up among the records.
    EXPECT_TRUE(history.loaded());
    EXPECT_TRUE(history.records().empty());
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_NE(m_notices[0].find("не записывается"), std::string::npos);
}

TEST_F(HistoryThreadTest, DamagedFileIsToldOnceWithWhereItWent) {
    // 5000 letters are no SQLite database, so the writer has to move the file aside before it can
    // store the row below.
    std::ofstream(m_path) << std::string(5000, 'x');
    History history(m_path, m_queue.post(), [this](const std::string& text) { m_notices.push_back(text); });
    history.record(sample(1));
    m_queue.settle(history);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_NE(m_notices[0].find("history.sqlite3.damaged-"), std::string::npos) << m_notices[0];
    EXPECT_EQ(history.records().size(), 1u);
}

TEST_F(HistoryThreadTest, ExportWritesTheRowsOnDiskAndSaysWhere) {
    // The callback for notices may be null.
    History history(m_path, m_queue.post(), nullptr);
    history.record(sample(1));
    history.record(sample(2));
    bool ok = false;
    std::string where;
    // The export is asked for straight after the two rows, without settling first, and still has
    // to include both: requests are carried out in order.
    history.exportCsv(m_dir, [&](bool written, const std::string& result) {
        ok = written;
        where = result;
    });
    m_queue.settle(history);
    ASSERT_TRUE(ok) << where;
    EXPECT_EQ(fs::path(where).parent_path(), fs::path(m_dir));
    std::ifstream file(where);
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) ++lines;
    EXPECT_EQ(lines, 3);  // the header and two trainings

    // ok is still true from the first export, so finding it false shows that the callback ran
    // again. The folder is not created on demand, and the result text names it.
    history.exportCsv(m_dir + "/missing-folder", [&](bool written, const std::string& result) {
        ok = written;
        where = result;
    });
    m_queue.settle(history);
    EXPECT_FALSE(ok);
    EXPECT_NE(where.find("missing-folder"), std::string::npos);
}

}  // namespace
