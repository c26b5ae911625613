/*
 * Turns history rows into the figures of the progress screen and words them in Russian. One pass
 * over the rows fills a sorted set of practised days, a map of seconds per sound and the day sums;
 * the streaks and the sound ranking are then derived from these, and the newest rows are picked
 * separately. Each row is placed by its own offset, while today comes from the caller's moment and
 * offset, so compute reads no clock.
 */
#include "history/ProgressStats.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "history/PatternCaption.h"

namespace {

constexpr int64_t kDay = 86400;

// Plain division truncates toward zero, which would put the last second before 1970 into day 0: -1
// / 86400 is 0, and the correction makes it -1. An exact -86400 needs none and stays -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The Russian noun form for a count: one, few (2-4) or many.
const char* plural(int64_t n, const char* one, const char* few, const char* many) {
    // The teens go first: 12 ends in 2 but takes many, while 22 takes few; 111 leaves 11 and takes
    // many too.
    const int64_t tens = n % 100, units = n % 10;
    if (tens >= 11 && tens <= 14) return many;
    if (units == 1) return one;
    if (units >= 2 && units <= 4) return few;
    return many;
}

}  // namespace

int64_t localDay(int64_t unixSeconds, int32_t utcOffset) { return floorDiv(unixSeconds + utcOffset, kDay); }

int32_t systemUtcOffset(int64_t unixSeconds) {
    const std::time_t at = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&at, &local)) return 0;
    return static_cast<int32_t>(local.tm_gmtoff);
}

ProgressStats ProgressStats::compute(const std::vector<TrainingRecord>& records, int64_t now, int32_t nowOffset) {
    ProgressStats stats;
    stats.today = localDay(now, nowOffset);
    stats.trainingCount = records.size();
    std::set<int64_t> days;
    std::map<std::string, int64_t> perSound;
    for (const TrainingRecord& record : records) {
        // A negative duration adds no time, yet its day still counts as practised.
        const int64_t seconds = std::max<int64_t>(0, record.duration);
        const int64_t day = localDay(record.startedAt, record.utcOffset);
        days.insert(day);
        stats.totalSeconds += seconds;
        if (day == stats.today) stats.todaySeconds += seconds;
        const int64_t back = stats.today - day;
        // Today (back 0) lands in entry 29 and 29 days ago in entry 0; the lower bound keeps a
        // future day from writing past the end.
        if (back >= 0 && back < kChartDays) stats.chartSeconds[static_cast<size_t>(kChartDays - 1 - back)] += seconds;
        for (const std::string& sound : soundsOf(record)) perSound[sound] += seconds;
    }

    // Streaks: runs of consecutive days in the sorted set.
    int run = 0;
    int64_t previous = 0;
    for (int64_t day : days) {
        // Days 5, 6 and 8 give runs 1, 2 and 1, so the longest is 2.
        run = run > 0 && day == previous + 1 ? run + 1 : 1;
        previous = day;
        stats.longestStreak = std::max(stats.longestStreak, run);
    }
    // The current streak ends today, or yesterday while today is still to
    // come; a day in the future (a clock set back) is not counted.
    int64_t day = days.count(stats.today) ? stats.today : stats.today - 1;
    while (days.count(day)) {
        ++stats.currentStreak;
        --day;
    }

    for (const auto& [sound, seconds] : perSound) stats.sounds.push_back({sound, seconds});
    // The map hands the sounds over in key order, and the stable sort keeps that order among equal
    // times.
    std::stable_sort(stats.sounds.begin(), stats.sounds.end(),
                     [](const SoundMinutes& a, const SoundMinutes& b) { return a.seconds > b.seconds; });

    // The newest ten by end time (equal ends: the later row first).
    std::vector<const TrainingRecord*> order;
    order.reserve(records.size());
    for (const TrainingRecord& record : records) order.push_back(&record);
    const size_t count = std::min(kLastCount, order.size());
    auto newer = [](const TrainingRecord* a, const TrainingRecord* b) {
        return a->endedAt != b->endedAt ? a->endedAt > b->endedAt : a->id > b->id;
    };
    // Only the first count places are sorted; count never exceeds the size, so fewer than ten rows
    // or none are fine.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(), newer);
    for (size_t i = 0; i < count; ++i) stats.last.push_back(*order[i]);
    return stats;
}

std::string clockText(int64_t seconds) {
    seconds = std::max<int64_t>(0, seconds);
    // 3723 seconds give 1 hour, 62 % 60 = 2 minutes and 3 seconds.
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    char text[40];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    else std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
    return text;
}

std::string minutesText(int64_t seconds) {
    const int64_t minutes = std::max<int64_t>(0, seconds) / 60;
    return std::to_string(minutes) + " " + plural(minutes, "минута", "минуты", "минут");
}

std::string durationText(int64_t seconds) {
    return seconds > 0 && seconds < 60 ? clockText(seconds) : minutesText(seconds);
}

std::string daysText(int64_t days) { return std::to_string(days) + " " + plural(days, "день", "дня", "дней"); }
