// What a training leaves in the history: its row as the trainer describes
// it, and that closing the trainer writes it.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "TrainerFixture.h"
#include "history/History.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

namespace {

constexpr const char* kTwisters = R"({"objects":[
{"text": "Карл у Клары украл кораллы.", "letters": ["К", "Р", "Л"]},
{"text": "Рыла свинья белорыла, тупорыла.", "letters": ["Р", "Л"]},
{"text": "Жутко жуку жить на суку.", "letters": ["Ж"]}]})";

TEST_F(TrainerTest, TheRowNamesThePatternWithItsFiltersAndCountsWhatWasShown) {
    auto filtered = std::make_shared<WordsData>();
    filtered->name = "result_р_2";
    filtered->positionFilter = 1;
    filtered->excludedSound = "л";
    filtered->words = numberedWords(100);
    TrainerScene* trainer = open(SCENE_WORDS, filtered, OpenMode::PUSH);
    const int rows = trainer->maxRows();
    swipeLeft();
    swipeLeft();
    driver().advance(65);
    TrainingRecord record = trainer->trainingRecord();
    EXPECT_EQ(record.mode, "words");
    EXPECT_EQ(record.pattern, "result_р_2_21_-л");
    EXPECT_EQ(record.pages, 3);
    EXPECT_EQ(record.words, 3 * rows);
    EXPECT_GE(record.duration, 65);
    EXPECT_LE(record.duration, 67);
    EXPECT_GE(record.endedAt - record.startedAt, 65);
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());

    // A training of merged favorites is named by every saved pattern.
    auto merged = std::make_shared<WordsData>();
    merged->savedPaths = {pf::FileUtils::getInstance().getWritablePath() + "patterns/result_ш",
                          pf::FileUtils::getInstance().getWritablePath() + "patterns/result_л_2"};
    merged->words = numberedWords(3);
    trainer = open(SCENE_SYLLABLES, merged, OpenMode::PUSH);
    record = trainer->trainingRecord();
    EXPECT_EQ(record.mode, "syllables");
    EXPECT_EQ(record.pattern, "result_ш,result_л_2");
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());

    useTwisters(kTwisters);
    pf::Settings::getInstance().setIntegerForKey("twisters_type", 14);  // Р
    trainer = open(SCENE_TWISTERS, nullptr, OpenMode::REPLACE, SCENE_MAIN_MENU);
    swipeLeft();
    record = trainer->trainingRecord();
    EXPECT_EQ(record.mode, "twisters");
    EXPECT_EQ(record.sound, "Р");
    EXPECT_TRUE(record.pattern.empty());
    EXPECT_EQ(record.pages, 2);
    EXPECT_EQ(record.words, 2);
}

TEST_F(TrainerTest, ClosingTheTrainerWritesItsRowOnTheHistoryThread) {
    History history(
        pf::FileUtils::getInstance().getWritablePath() + "history.sqlite3",
        [](std::function<void()> task) {
            pf::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(task));
        },
        nullptr);
    History::setCurrent(&history);
    openWords(numberedWords(5));
    driver().advance(30);
    driver().keyBack();
    ASSERT_TRUE(driver().waitIdle());
    for (int i = 0; i < 1000 && (history.busy() || history.records().empty()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        driver().step();
    }
    History::setCurrent(nullptr);
    ASSERT_EQ(history.records().size(), 1u);
    EXPECT_EQ(history.records()[0].words, 5);
    EXPECT_GE(history.records()[0].duration, 30);
}

}  // namespace
