// The progress screen in the launched application, at the three frame
// shapes: the empty state of a new user, and a month of history with today's
// time, the streak, the chart, the sounds, the last trainings and the export.
// DICTION_PROGRESS_SHOTS=DIR keeps a screenshot of each state there.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/Common.h"
#include "history/History.h"
#include "history/HistoryStore.h"
#include "history/ProgressStats.h"
#include "launch/AppDelegate.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Label.h"
#include "progress/ProgressScene.h"
#include "support/HeadlessTest.h"
#include "support/ProcessEnvironment.h"
#include "ui/Navigation.h"

namespace {

namespace fs = std::filesystem;

struct Frame {
    pf::Size size;
    const char* name;
};
void PrintTo(const Frame& frame, std::ostream* os) { *os << frame.name; }

class ProgressSceneTest : public harness::HeadlessTest, public ::testing::WithParamInterface<Frame> {
protected:
    harness::EnvironmentOptions environmentOptions() const override { return {GetParam().size}; }

    // A month of practice ending today: every day but three, 5 to 25
    // minutes, words of Р and Ш and twisters of Л; today 12 minutes.
    void writeMonth() {
        fs::create_directories(env().dataDir() + "data");
        HistoryStore store;
        ASSERT_EQ(store.open(historyPath()).outcome, HistoryStore::Opened::Outcome::OPENED);
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        const int32_t offset = systemUtcOffset(now);
        const int64_t todayStart = localDay(now, offset) * 86400 - offset;
        std::string reason;
        for (int back = 29; back >= 0; --back) {
            if (back == 6 || back == 13 || back == 14) continue;
            TrainingRecord record;
            record.startedAt = todayStart - int64_t{back} * 86400 + 60;  // just after local midnight
            record.duration = back == 0 ? 12 * 60 : (5 + (back * 7) % 21) * 60;
            record.endedAt = record.startedAt + record.duration + 30;
            record.utcOffset = offset;
            record.mode = back % 3 == 0 ? kModeTwisters : kModeWords;
            if (record.mode == kModeTwisters) record.sound = "Л";
            else record.pattern = back % 2 ? "result_р_2_21" : "result_ш_2";
            record.pages = 4;
            record.words = 40;
            ASSERT_TRUE(store.add(record, reason)) << reason;
        }
    }
    std::string historyPath() { return env().dataDir() + "data/history.sqlite3"; }

    ProgressScene* openProgress() {
        EXPECT_TRUE(env().startApplication(m_delegate));
        EXPECT_TRUE(driver().waitIdle());
        EXPECT_TRUE(Navigation::open(SCENE_PROGRESS, OpenMode::PUSH));
        EXPECT_TRUE(driver().waitIdle());
        return ProgressScene::getInstance();
    }
    void shot(const std::string& state) {
        const char* dir = std::getenv("DICTION_PROGRESS_SHOTS");
        if (!dir) return;
        driver().screenshot(std::string(dir) + "/progress-" + state + "-" + GetParam().name + ".png");
    }
    std::string text(const char* name) {
        auto* label = dynamic_cast<pf::Label*>(driver().find(name));
        return label ? label->getString() : "";
    }

    AppDelegate m_delegate;
};

TEST_P(ProgressSceneTest, NewUserSeesWhatWillAppear) {
    ProgressScene* scene = openProgress();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->stats().empty());
    EXPECT_NE(text("ProgressEmpty").find("Здесь появится"), std::string::npos);
    EXPECT_EQ(driver().find("ProgressChart"), nullptr);
    shot("empty");
}

TEST_P(ProgressSceneTest, AMonthOfHistoryShowsTodayStreakChartSoundsAndTheLastTen) {
    writeMonth();
    ProgressScene* scene = openProgress();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(text("ProgressToday"), "Сегодня: 12 минут");
    EXPECT_EQ(text("ProgressStreak"), "Дней подряд: 6 (рекорд: 15 дней)");
    EXPECT_EQ(scene->stats().last.size(), 10u);
    EXPECT_NE(driver().find("ProgressChart"), nullptr);
    for (const char* sound : {"ProgressSound-Р", "ProgressSound-Ш", "ProgressSound-Л"})
        EXPECT_NE(driver().find(sound), nullptr) << sound;
    // Every row fits the width of the screen.
    const float width = pf::Director::getInstance()->getVisibleSize().width;
    for (const auto& row : scene->content()->getChildren())
        EXPECT_LE(row->getContentSize().width, width) << row->getName();
    shot("month");

    // A row written now reaches the open screen.
    TrainingRecord record;
    record.startedAt = static_cast<int64_t>(std::time(nullptr)) - 100;
    record.endedAt = record.startedAt + 95;
    record.utcOffset = systemUtcOffset(record.startedAt);
    record.duration = 90;
    record.mode = kModeSyllables;
    record.pattern = "result_ж";
    History::current()->record(record);
    ASSERT_TRUE(driver().waitIdle());
    EXPECT_EQ(text("ProgressToday"), "Сегодня: 13 минут");
    EXPECT_EQ(scene->stats().last.front().pattern, "result_ж");
}

// At every frame: the export button must be reachable and answer on each.
TEST_P(ProgressSceneTest, ExportWritesTheCsvToTheDocumentsFolderAndSaysWhere) {
    writeMonth();
    const std::string documents = env().tempPath("Документы");
    fs::create_directories(documents);
    harness::setEnvironment("XDG_DOCUMENTS_DIR", documents);
    openProgress();
    ASSERT_FALSE(driver().scrollTo("Сохранить историю (CSV)"));
    ASSERT_TRUE(driver().tapNode("ProgressExport"));
    // Not wait-idle: it would also wait for the notice to close itself.
    for (int i = 0; i < 2000 && !driver().find("ProgressNotice"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver().step(0);
    }
    harness::setEnvironment("XDG_DOCUMENTS_DIR", std::nullopt);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(documents)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(driver().isTextVisible("История сохранена: " + files[0].string()));
    std::ifstream csv(files[0]);
    std::string line;
    int lines = 0;
    while (std::getline(csv, line)) ++lines;
    EXPECT_EQ(lines, 1 + 27);
}

INSTANTIATE_TEST_SUITE_P(Frames, ProgressSceneTest,
                         ::testing::Values(Frame{{360, 480}, "360x480"}, Frame{{1080, 1920}, "1080x1920"},
                                           Frame{{1920, 1080}, "1920x1080"}));

}  // namespace
