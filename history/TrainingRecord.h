// One training as the history keeps it: a row of the table "trainings".
#pragma once

#include <cstdint>
#include <string>

struct TrainingRecord {
    int64_t id = 0;         // the row's id; 0 before it is written
    int64_t startedAt = 0;  // seconds since 1970 (UTC)
    int64_t endedAt = 0;    // seconds since 1970 (UTC)
    int32_t utcOffset = 0;  // seconds east of UTC at the start: the record's local day stays the one it was trained on
    int32_t duration = 0;   // the training clock, seconds (without settings and background)
    std::string mode;       // "words", "syllables", "twisters" or "liguria"
    std::string pattern;    // words and syllables: pattern names with their filter pieces, several joined by ","
    std::string sound;      // twisters and liguria: the chosen sound ("Р"), empty for all sounds
    int32_t pages = 0;      // pages shown, the first one included
    int32_t words = 0;      // items shown on those pages (words, syllables, twisters)
    int32_t takes = 0;      // recorded takes

    bool operator==(const TrainingRecord&) const = default;
};

// The modes as stored; anything else read from the file is kept as it is.
inline constexpr const char* kModeWords = "words";
inline constexpr const char* kModeSyllables = "syllables";
inline constexpr const char* kModeTwisters = "twisters";
inline constexpr const char* kModeLiguria = "liguria";
