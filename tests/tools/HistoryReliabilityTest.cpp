// The practice history under kills, with real processes: a writer killed by
// SIGKILL at random moments of its transactions, and the application killed
// in the middle of a training. The file must open clean (integrity check ok)
// and hold every training that had ended.
//
// DICTION_CRASH_TRIALS sets the number of kills of the writer (50 by default).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "history/HistoryStore.h"
#include "history/Sqlite.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

// The sqlite3 program on PATH (the runner starts programs without a shell).
std::string sqliteProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && fs::exists(dir + "/sqlite3")) return dir + "/sqlite3";
    return "sqlite3";
}

class HistoryReliabilityTest : public harness::ProcessTest {
protected:
    // The sqlite3 program's answer to the statements, without the line ends.
    std::string ask(const std::string& file, const std::string& statements) {
        const harness::ProcessResult result = harness::runProcess({sqliteProgram(), file, statements}, env().dataDir());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::string out = result.out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    int64_t rowCount(const std::string& file) {
        sql::Status status;
        auto db = sql::Database::open(file, false, status);
        return db ? db->queryInt("SELECT count(*) FROM trainings", 0, status) : 0;
    }
};

int64_t lastNumber(const std::string& output) {
    std::istringstream lines(output);
    int64_t last = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) last = std::atoll(line.c_str());
    return last;
}

TEST_F(HistoryReliabilityTest, AWriterKilledAtRandomMomentsKeepsEveryCommittedRowInAnIntactFile) {
    const char* configured = std::getenv("DICTION_CRASH_TRIALS");
    const int trials = configured ? std::max(1, std::atoi(configured)) : 50;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(2, 40);
    const std::string file = env().tempPath("history.sqlite3");
    int64_t committed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int writer =
            harness::startProcess({harness::builtProgram("tests/history-crash-writer"), file}, env().dataDir(), "w");
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(writer, SIGKILL);
        const harness::ProcessResult result = harness::waitProcess(writer, env().dataDir(), "w");
        ASSERT_EQ(result.signal, SIGKILL) << "the writer ended by itself: " << result.err;
        committed = std::max(committed, lastNumber(result.out));

        ASSERT_EQ(ask(file, "PRAGMA integrity_check"), "ok");
        HistoryStore store;
        ASSERT_EQ(store.open(file).outcome, HistoryStore::Opened::Outcome::OPENED);
        std::vector<TrainingRecord> rows;
        std::string reason;
        ASSERT_TRUE(store.readAll(rows, reason)) << reason;
        // Every row it reported is there; a row may be there unreported
        // (killed between the commit and the print), and every row is whole.
        ASSERT_GE(static_cast<int64_t>(rows.size()), committed);
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].duration, static_cast<int32_t>(i + 1));
            ASSERT_EQ(rows[i].words, static_cast<int32_t>(i + 1));
        }
        committed = static_cast<int64_t>(rows.size());
    }
    std::printf("%lld rows written over %d kills\n", static_cast<long long>(committed), trials);
    EXPECT_GT(committed, 0);
}

TEST_F(HistoryReliabilityTest, TheApplicationKilledDuringATrainingKeepsTheTrainingThatEnded) {
    const std::string data = env().tempPath("run/");
    const std::string script = env().tempPath("train.script");
    // The first launch opens the builder: Р, a training of a few seconds and
    // back, then a second training that the kill interrupts.
    std::ofstream(script) << "wait-idle\ntap-text \"Р\"\nwait-idle\ntap-node ToTrainings\nwait-idle\n"
                             "tap-node TrainWords\nwait-idle\nwait 4\nkey back\nwait-idle\n"
                             "tap-node TrainWords\nwait-idle\nwait 100000\n";
    const int app = harness::startProcess({harness::builtProgram("launch/diction"), "--headless", "--data-dir", data,
                                           "--frame", "540x960", "--script", script},
                                          env().dataDir(), "app");
    ASSERT_GT(app, 0);
    const std::string file = data + "data/history.sqlite3";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && (!fs::exists(file) || rowCount(file) < 1))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the second training
    ::kill(app, SIGKILL);
    const harness::ProcessResult result = harness::waitProcess(app, env().dataDir(), "app");
    ASSERT_EQ(result.signal, SIGKILL) << "the run ended by itself: " << result.err;

    EXPECT_EQ(ask(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(ask(file, "SELECT count(*), mode, pattern, duration >= 4, pages >= 1, words > 0 FROM trainings"),
              "1|words|result_р|1|1|1");
}

// The run ends (the window closed) in the middle of a training: it is
// recorded like one left by its back button.
TEST_F(HistoryReliabilityTest, ATrainingStillOnScreenWhenTheRunEndsIsRecorded) {
    const std::string data = env().tempPath("run/");
    const std::string script = env().tempPath("open.script");
    std::ofstream(script) << "wait-idle\ntap-text \"Р\"\nwait-idle\ntap-node ToTrainings\nwait-idle\n"
                             "tap-node TrainWords\nwait-idle\nwait 3\n";
    const harness::ProcessResult run =
        harness::runProcess({harness::builtProgram("launch/diction"), "--headless", "--data-dir", data, "--frame",
                             "540x960", "--script", script},
                            env().dataDir());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ask(data + "data/history.sqlite3", "SELECT count(*), mode, pattern, duration >= 3 FROM trainings"),
              "1|words|result_р|1");
}

}  // namespace
