#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Log.h"

namespace fs = std::filesystem;

TEST(LogThreadTest, LinesFromManyThreadsReachTheFileAndTheObserverWhole) {
    fs::path dir = fs::temp_directory_path() / ("pf-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "diction.log").string();
    std::mutex mutex;
    std::vector<std::string> observed;
    pf::setLogToStderr(false);
    pf::setLogFile(file);
    pf::setLogObserver([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        observed.push_back(line);
    });
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) pf::log("After parse W:%lu, f:%d\n", static_cast<unsigned long>(t), i);
        });
    }
    for (auto& th : threads) th.join();
    pf::setLogObserver(nullptr);
    pf::setLogFile("");
    pf::setLogToStderr(true);

    ASSERT_EQ(observed.size(), static_cast<size_t>(kThreads * kLines));
    for (const auto& l : observed) ASSERT_EQ(l.find('\n'), std::string::npos) << "the trailing break stays out";
    std::set<std::string> unique(observed.begin(), observed.end());
    EXPECT_EQ(unique.size(), observed.size());
    EXPECT_TRUE(unique.count("After parse W:3, f:199"));

    std::ifstream in(file);
    std::string line;
    std::multiset<std::string> inFile;
    while (std::getline(in, line)) inFile.insert(line);
    // The file holds the very lines the observer saw, whole and unchanged.
    EXPECT_EQ(inFile, std::multiset<std::string>(observed.begin(), observed.end()));
    fs::remove_all(dir);
}
