// The practice history end to end, as a user goes: tests/scripts/progress.script
// trains words, opens the progress screen, prints a twister worksheet and
// saves the history as CSV; this test then reads what is on disk with the
// sqlite3 program and poppler's pdfinfo.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/HeadlessTest.h"
#include "support/ProcessEnvironment.h"
#include "support/ProcessRun.h"

namespace {

namespace fs = std::filesystem;

std::string fill(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

class ProgressScriptTest : public harness::ProcessTest {};

TEST_F(ProgressScriptTest, ATrainingReachesTheProgressScreenTheFileTheCsvAndAWorksheet) {
    const std::string data = env().tempPath("run/");
    const std::string documents = env().tempPath("Документы/");
    const std::string shots = env().tempPath("shots");
    fs::create_directories(documents);
    fs::create_directories(shots);
    std::ifstream in(std::string(DICTION_SOURCE_DIR) + "/tests/scripts/progress.script");
    std::stringstream script;
    script << in.rdbuf();
    // The time is the simulated clock's: the tip and the frames of wait-idle
    // run it on by four seconds beside the script's wait of five.
    std::string filled = fill(fill(fill(script.str(), "@TODAY@", "0:09"), "@DURATION@", "0:09"), "@SHOTS@", shots);
    std::ofstream(env().tempPath("progress.script")) << filled;
    harness::setEnvironment("XDG_DOCUMENTS_DIR", documents);
    const harness::ProcessResult run =
        harness::runProcess({harness::builtProgram("launch/diction"), "--headless", "--data-dir", data, "--frame",
                             "1080x1920", "--script", env().tempPath("progress.script")},
                            env().dataDir());
    harness::setEnvironment("XDG_DOCUMENTS_DIR", std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(shots + "/progress-after-training.png"));

    const harness::ProcessResult rows =
        harness::runProcess({harness::programOnPath("sqlite3"), data + "data/history.sqlite3",
                             "PRAGMA integrity_check; SELECT mode, pattern, sound, duration, pages, words > 0 "
                             "FROM trainings ORDER BY id"},
                            env().dataDir());
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(rows.out.substr(0, rows.out.find('\n', 3) + 1), "ok\nwords|result_р||9|1|1\n") << rows.out;
    EXPECT_NE(rows.out.find("\ntwisters|||"), std::string::npos) << rows.out;

    // The total the screen showed after both trainings is their sum, as a
    // clock while it is under a minute.
    const harness::ProcessResult sum = harness::runProcess(
        {harness::programOnPath("sqlite3"), data + "data/history.sqlite3", "SELECT sum(duration) FROM trainings"},
        env().dataDir());
    const int seconds = std::stoi(sum.out);
    ASSERT_TRUE(seconds > 9 && seconds < 60) << seconds;
    const std::string total = (seconds < 10 ? "0:0" : "0:") + std::to_string(seconds);
    EXPECT_NE(run.out.find("\"Всего: 2 тренировки, " + total + "\""), std::string::npos) << run.out;

    std::string csv, pdf;
    for (const auto& entry : fs::directory_iterator(documents)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("diction-history-", 0) == 0) csv = entry.path().string();
        if (name.rfind("diction-worksheet-", 0) == 0) pdf = entry.path().string();
    }
    ASSERT_FALSE(csv.empty());
    std::ifstream csvFile(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(csvFile, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9-]+ [0-9:]+,[0-9-]+ [0-9:]+,9,Слова,Р,1,[0-9]+,0")))
        << lines[1];
    EXPECT_NE(lines[2].find(",Скороговорки,все звуки,"), std::string::npos) << lines[2];

    ASSERT_FALSE(pdf.empty());
    const harness::ProcessResult info = harness::runProcess({harness::programOnPath("pdfinfo"), pdf}, env().dataDir());
    EXPECT_NE(info.out.find("A4"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Скороговорки: все звуки"), std::string::npos) << info.out;
}

}  // namespace
