// The numbers of the progress screen, as walks through tables of trainings:
// local days under time zones, streaks across month and year ends, the
// 30-day window, minutes per sound and the last ten.
#include <gtest/gtest.h>

#include "history/ProgressStats.h"

namespace {

constexpr int32_t kMoscow = 3 * 3600;
constexpr int32_t kNewYork = -5 * 3600;

// Seconds since 1970 of a UTC date and time.
int64_t utc(int year, int month, int day, int hour = 12, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<int64_t>(timegm(&tm));
}

TrainingRecord training(int64_t start, int seconds, int32_t offset = kMoscow, const char* pattern = "result_р") {
    TrainingRecord record;
    record.startedAt = start;
    record.endedAt = start + seconds + 5;
    record.utcOffset = offset;
    record.duration = seconds;
    record.mode = kModeWords;
    record.pattern = pattern;
    return record;
}

struct StreakCase {
    const char* name;
    std::vector<TrainingRecord> records;
    int64_t now;
    int32_t nowOffset;
    int current, longest;
    int64_t todaySeconds;
};

TEST(ProgressStatsTest, StreaksAndTodayFollowLocalDays) {
    const StreakCase cases[] = {
        {"EmptyHistory", {}, utc(2027, 1, 4), kMoscow, 0, 0, 0},
        {"TodayOnly", {training(utc(2027, 1, 4, 8), 300)}, utc(2027, 1, 4, 18), kMoscow, 1, 1, 300},
        // Practised yesterday, not yet today: the streak still stands.
        {"YesterdayKeepsTheStreak",
         {training(utc(2027, 1, 2), 60), training(utc(2027, 1, 3), 60)},
         utc(2027, 1, 4, 10),
         kMoscow,
         2,
         2,
         0},
        {"AGapOfADayBreaksIt",
         {training(utc(2027, 1, 1), 60), training(utc(2027, 1, 2), 60), training(utc(2027, 1, 4), 60)},
         utc(2027, 1, 4, 15),
         kMoscow,
         1,
         2,
         60},
        {"AcrossTheEndOfFebruary",
         {training(utc(2027, 2, 27), 60), training(utc(2027, 2, 28), 60), training(utc(2027, 3, 1), 60),
          training(utc(2027, 3, 2), 60)},
         utc(2027, 3, 2, 20),
         kMoscow,
         4,
         4,
         60},
        {"AcrossTheEndOfTheYear",
         {training(utc(2026, 12, 30), 60), training(utc(2026, 12, 31), 60), training(utc(2027, 1, 1), 60)},
         utc(2027, 1, 1, 13),
         kMoscow,
         3,
         3,
         60},
        // 22:30 UTC on the 3rd is 01:30 on the 4th in Moscow: two trainings
        // that UTC puts on one day are two days there.
        {"MidnightOfTheLocalZone",
         {training(utc(2027, 1, 3, 19), 60), training(utc(2027, 1, 3, 22, 30), 120)},
         utc(2027, 1, 4, 9),
         kMoscow,
         2,
         2,
         120},
        // A training keeps the day it had where it was trained: 23:00 in New
        // York on the 3rd (04:00 UTC on the 4th) stays on the 3rd.
        {"EachTrainingKeepsItsOwnZone",
         {training(utc(2027, 1, 4, 4), 60, kNewYork)},
         utc(2027, 1, 4, 12),
         kMoscow,
         1,
         1,
         0},
        {"TwoTrainingsOneDay",
         {training(utc(2027, 1, 4, 6), 100), training(utc(2027, 1, 4, 9), 200)},
         utc(2027, 1, 4, 10),
         kMoscow,
         1,
         1,
         300},
        // The longest run lies in the past.
        {"LongestInThePast",
         {training(utc(2026, 12, 1), 60), training(utc(2026, 12, 2), 60), training(utc(2026, 12, 3), 60),
          training(utc(2027, 1, 4), 60)},
         utc(2027, 1, 4, 13),
         kMoscow,
         1,
         3,
         60},
        // A clock set back: a training "tomorrow" is no part of today's streak.
        {"FutureDayIsNotCounted", {training(utc(2027, 1, 5), 60)}, utc(2027, 1, 4, 12), kMoscow, 0, 1, 0},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgressStats stats = ProgressStats::compute(c.records, c.now, c.nowOffset);
        EXPECT_EQ(stats.currentStreak, c.current);
        EXPECT_EQ(stats.longestStreak, c.longest);
        EXPECT_EQ(stats.todaySeconds, c.todaySeconds);
        EXPECT_EQ(stats.empty(), c.records.empty());
    }
}

TEST(ProgressStatsTest, ChartHoldsThirtyDaysEndingToday) {
    const int64_t now = utc(2027, 3, 15, 12);
    const std::vector<TrainingRecord> records = {
        training(utc(2027, 3, 15, 6), 600),  // today: the last bar
        training(utc(2027, 3, 14, 6), 120),  // yesterday
        training(utc(2027, 3, 14, 7), 60),   // yesterday again
        training(utc(2027, 2, 14, 6), 300),  // 29 days back: the first bar
        training(utc(2027, 2, 13, 6), 900),  // 30 days back: outside
    };
    const ProgressStats stats = ProgressStats::compute(records, now, kMoscow);
    ASSERT_EQ(stats.chartSeconds.size(), 30u);
    EXPECT_EQ(stats.chartSeconds[29], 600);
    EXPECT_EQ(stats.chartSeconds[28], 180);
    EXPECT_EQ(stats.chartSeconds[0], 300);
    int64_t sum = 0;
    for (int64_t seconds : stats.chartSeconds) sum += seconds;
    EXPECT_EQ(sum, 1080);
    EXPECT_EQ(stats.totalSeconds, 1980);
}

TEST(ProgressStatsTest, SoundsCountEveryTrainingWholeForEachOfItsSounds) {
    const int64_t day = utc(2027, 1, 4, 8);
    std::vector<TrainingRecord> records = {
        training(day, 600, kMoscow, "result_р_2"),
        training(day, 300, kMoscow, "result_ш_р_-л"),  // Ш and Р; Л is excluded, not trained
        training(day, 100, kMoscow, "result_3_2"),     // wildcards only: no sound
        training(day, 60, kMoscow, "result_л,result_ш"),
    };
    TrainingRecord twister = training(day, 240, kMoscow, "");
    twister.mode = kModeTwisters;
    twister.sound = "Ж";
    records.push_back(twister);
    TrainingRecord allSounds = twister;
    allSounds.sound.clear();
    records.push_back(allSounds);
    const ProgressStats stats = ProgressStats::compute(records, day, kMoscow);
    std::vector<std::pair<std::string, int64_t>> got;
    for (const SoundMinutes& s : stats.sounds) got.emplace_back(s.sound, s.seconds);
    const std::vector<std::pair<std::string, int64_t>> expected = {{"Р", 900}, {"Ш", 360}, {"Ж", 240}, {"Л", 60}};
    EXPECT_EQ(got, expected);
}

TEST(ProgressStatsTest, LastTenAreTheNewestByEnd) {
    std::vector<TrainingRecord> records;
    for (int i = 0; i < 25; ++i) {
        records.push_back(training(utc(2027, 1, 1) + 1000 * ((i * 7) % 25), 60));
        records.back().id = i + 1;
    }
    const ProgressStats stats = ProgressStats::compute(records, utc(2027, 1, 2), kMoscow);
    ASSERT_EQ(stats.last.size(), 10u);
    for (size_t i = 1; i < stats.last.size(); ++i) EXPECT_GT(stats.last[i - 1].endedAt, stats.last[i].endedAt);
    EXPECT_EQ(stats.last[0].startedAt, utc(2027, 1, 1) + 24000);
}

TEST(ProgressStatsTest, TextsUseTheRussianNounForms) {
    const std::pair<int64_t, const char*> days[] = {{0, "0 дней"},  {1, "1 день"},    {2, "2 дня"},    {4, "4 дня"},
                                                    {5, "5 дней"},  {11, "11 дней"},  {14, "14 дней"}, {21, "21 день"},
                                                    {22, "22 дня"}, {111, "111 дней"}};
    for (const auto& [n, text] : days) EXPECT_EQ(daysText(n), text);
    EXPECT_EQ(minutesText(59), "0 минут");
    EXPECT_EQ(minutesText(61), "1 минута");
    EXPECT_EQ(minutesText(3 * 60), "3 минуты");
    EXPECT_EQ(minutesText(25 * 60 + 59), "25 минут");
    EXPECT_EQ(clockText(40), "0:40");
    EXPECT_EQ(clockText(725), "12:05");
    EXPECT_EQ(clockText(3723), "1:02:03");
    EXPECT_EQ(durationText(0), "0 минут");
    EXPECT_EQ(durationText(32), "0:32");
    EXPECT_EQ(durationText(60), "1 минута");
}

}  // namespace
