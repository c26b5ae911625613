// What the progress screen shows, computed from the history rows: a plain
// value, so the rules (local days, streaks, the 30-day window) are tested by
// tables without a screen.
//
// Days are local days: a training belongs to the calendar day on which it
// started where it was trained (its own UTC offset), and "today" is the day
// of `now` at the offset given for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/TrainingRecord.h"

// Days since 1970-01-01 of the local calendar at that offset.
int64_t localDay(int64_t unixSeconds, int32_t utcOffset);
// The offset of the system's time zone at that moment (seconds east of UTC).
int32_t systemUtcOffset(int64_t unixSeconds);

struct SoundMinutes {
    std::string sound;  // "Р"
    int64_t seconds = 0;
};

struct ProgressStats {
    static constexpr int kChartDays = 30;
    static constexpr size_t kLastCount = 10;

    int64_t today = 0;         // the local day of now
    int64_t todaySeconds = 0;  // training clock today
    int currentStreak = 0;     // days in a row with practice, ending today (or yesterday, while today has none yet)
    int longestStreak = 0;
    int64_t totalSeconds = 0;
    size_t trainingCount = 0;
    // Seconds per day, oldest first; the last entry is today.
    std::vector<int64_t> chartSeconds = std::vector<int64_t>(kChartDays, 0);
    // Most practised first (ties by the sound); a training counts whole for
    // every sound it practised.
    std::vector<SoundMinutes> sounds;
    // Newest first (by end time).
    std::vector<TrainingRecord> last;

    bool empty() const { return trainingCount == 0; }

    static ProgressStats compute(const std::vector<TrainingRecord>& records, int64_t now, int32_t nowOffset);
};

// "0:40", "12:05", "1:02:03": hours only when there are some.
std::string clockText(int64_t seconds);
// Whole minutes with the Russian noun: "1 минута", "3 минуты", "25 минут".
std::string minutesText(int64_t seconds);
// A time spent training: minutes, or the clock under a minute, so that a
// first half-minute does not read "0 минут".
std::string durationText(int64_t seconds);
// "1 день", "2 дня", "5 дней".
std::string daysText(int64_t days);
