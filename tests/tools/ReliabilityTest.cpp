// The application's files under kills and a second instance, with real
// processes: a writer killed by SIGKILL at random moments leaves every file
// old or new and parseable, and the next launch removes what the kill left;
// two instances on one data folder lose no launch.
//
// DICTION_CRASH_TRIALS sets the number of kills (50 by default).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "support/HeadlessTest.h"
#include "support/ProcessRun.h"

namespace fs = std::filesystem;

namespace {

bool isTemporaryName(const std::string& name) {
    size_t mark = name.rfind(".tmp-");
    return mark != std::string::npos && name.size() == mark + 5 + 6;
}

std::vector<std::string> temporariesBelow(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (isTemporaryName(entry.path().filename().string())) found.push_back(entry.path().string());
    return found;
}

// Every entry below dir with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const std::string& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return files;
}

class ReliabilityTest : public harness::ProcessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        m_data = env().tempPath("run/");
        fs::create_directories(m_data);
    }
    std::vector<std::string> launch() const {
        return {harness::builtProgram("launch/diction"), "--headless", "--data-dir", m_data};
    }
    std::string fileText(const std::string& relative) const {
        return pf::FileUtils::getInstance().getStringFromFile(m_data + relative);
    }
    // A missing file is fine (its first write was killed); one that is there
    // must be whole.
    void expectWholeOrMissing(const std::string& relative) const {
        const std::string path = m_data + relative;
        if (!fs::exists(path)) return;
        rapidjson::Document document;
        const pf::JsonParseError error = pf::parseJson(document, fileText(relative));
        EXPECT_FALSE(error.failed) << relative << ": " << error.reason;
        EXPECT_TRUE(document.IsObject()) << relative;
    }
    int launchCounter() const {
        rapidjson::Document document;
        if (pf::parseJson(document, fileText("config/settings.json")).failed || !document.IsObject()) return -1;
        auto it = document.FindMember("app_launches_counter");
        return it != document.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : -1;
    }
    std::string m_data;
};

TEST_F(ReliabilityTest, AWriterKilledAtRandomMomentsLeavesOnlyWholeFilesAndTheNextLaunchTidiesUp) {
    const char* configured = std::getenv("DICTION_CRASH_TRIALS");
    const int trials = configured ? std::max(1, std::atoi(configured)) : 50;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 60);

    // The working vocabulary is the asset without its two header lines.
    const std::string asset = pf::FileUtils::getInstance().getStringFromFile(
        pf::FileUtils::getInstance().fullPathForFilename("res/all_words.txt"));
    const std::string working = asset.substr(asset.find('\n', asset.find('\n') + 1) + 1);

    int launches = 0;
    int killedWhileWriting = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int writer =
            harness::startProcess({harness::builtProgram("tests/crash-writer"), m_data}, env().dataDir(), "writer");
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        killedWhileWriting += !temporariesBelow(m_data).empty();

        expectWholeOrMissing("config/settings.json");
        expectWholeOrMissing("data/patterns_h3B/result_р");
        if (fs::exists(m_data + "data/f9274n")) {
            EXPECT_EQ(fileText("data/f9274n"), working);
        }

        const harness::ProcessResult next = harness::runProcess(launch(), env().dataDir());
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ++launches;
        EXPECT_EQ(temporariesBelow(m_data), std::vector<std::string>{});
        expectWholeOrMissing("config/settings.json");
        // The writer keeps what the launches counted: no launch is lost.
        EXPECT_EQ(launchCounter(), launches);
        if (testing::Test::HasFailure()) break;
    }
    // Not a check (timing decides), but a suite that never once killed a
    // write in progress would prove little: say how often it did.
    std::printf("%d of %d kills left a temporary file behind\n", killedWhileWriting, trials);
}

// The test holds the lock exactly as a running application does.
TEST_F(ReliabilityTest, ASecondInstanceIsRefusedBeforeItWritesAnything) {
    ASSERT_EQ(harness::runProcess(launch(), env().dataDir()).exitCode, 0);
    pf::FolderLock::Failure failure;
    std::string error;
    auto held = pf::FolderLock::acquire(m_data + "data/", failure, error);
    ASSERT_TRUE(held) << error;
    const auto before = snapshot(m_data);
    const harness::ProcessResult second = harness::runProcess(launch(), env().dataDir());
    EXPECT_EQ(second.exitCode, pf::kExitAlreadyRunning);
    EXPECT_NE(second.err.find("is locked by another process"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("Nothing was changed"), std::string::npos) << second.err;
    EXPECT_EQ(snapshot(m_data), before);
    held.reset();
    EXPECT_EQ(harness::runProcess(launch(), env().dataDir()).exitCode, 0);
    EXPECT_EQ(launchCounter(), 2);
}

// Launches started together: each either runs or is refused, and every one
// that ran is counted.
TEST_F(ReliabilityTest, InstancesStartedTogetherLoseNoLaunch) {
    int ran = 0;
    for (int round = 0; round < 10; ++round) {
        std::vector<int> pids;
        for (int i = 0; i < 4; ++i)
            pids.push_back(harness::startProcess(launch(), env().dataDir(), "instance" + std::to_string(i)));
        for (int i = 0; i < 4; ++i) {
            const harness::ProcessResult result =
                harness::waitProcess(pids[i], env().dataDir(), "instance" + std::to_string(i));
            ASSERT_TRUE(result.exitCode == 0 || result.exitCode == pf::kExitAlreadyRunning) << result.err;
            ran += result.exitCode == 0;
        }
    }
    EXPECT_EQ(launchCounter(), ran);
}

}  // namespace
