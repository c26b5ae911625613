// The word filters, one entry each. Everything that names, shows or stores a
// filter reads these tables: the request's settings and its stored name
// (WordsData::generatePath), the filter worker's stages, the builder's
// options, the favorites' marks, and diction-search's options, help and JSON.
//
// A group is one setting of the request; its kinds exclude each other (at
// most one is on). The excluded sound is the group whose setting is a letter.
//
// Adding a filter: a setting in FilterSettings and its group in FILTER_GROUPS
// (when it is a group of its own), its kind in FILTER_KINDS, and its stage in
// engine/WordFilters.cpp (with the literal one in tests/engine/ReferenceEngine.cpp).
//
// NOTE: the suffixes are a stored format: they are in the cache file names
// and in the favorites of every user. Never change one; a new kind gets a new
// suffix, and the order of FILTER_KINDS is the order of the pieces in a name,
// so a new kind goes where its piece belongs without moving the others.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The filter settings of a request (WordsData derives from it) or of a
// command line.
struct FilterSettings {
    std::string excludedSound;     // one letter; empty when off
    int32_t repetitionFilter = 0;  // 0 off, else the value of a REPETITION kind
    int32_t positionFilter = 0;    // 0 off, else the value of a POSITION kind
    int32_t frequencyFilter = 0;   // 0 off, else the value of a FREQUENCY kind

    // Whether any filter is on: the builder then trains filteredWords.
    bool anyFilter() const;
    // Every filter off.
    void clearFilters();
};

// In the order diction-search lists them in its help and its JSON.
enum class FilterGroup : uint8_t {
    POSITION,
    REPETITION,
    SOUND,
    FREQUENCY,
};

struct FilterGroupEntry {
    FilterGroup group;
    int32_t FilterSettings::*setting;  // null for SOUND, whose setting is excludedSound
    const char* jsonKey;               // diction-search --json: "filters":{"position":…}
    const char* usage;                 // diction-search --help: what the group's options do
};

inline constexpr FilterGroupEntry FILTER_GROUPS[] = {
    {FilterGroup::POSITION, &FilterSettings::positionFilter, "position",
     "the pattern at the start, middle or end of the word"},
    {FilterGroup::REPETITION, &FilterSettings::repetitionFilter, "repetition",
     "drop / keep only words where the pattern repeats"},
    {FilterGroup::SOUND, nullptr, "exclude", "drop words with LETTER outside the pattern"},
    {FilterGroup::FREQUENCY, &FilterSettings::frequencyFilter, "frequency",
     "keep only the 10,000 most frequent words (engine/WordStress.h)"},
};

struct FilterKind {
    FilterGroup group;    // the group whose other kinds it turns off
    int32_t value;        // the group's setting while it is on (0 is off; unused for SOUND)
    const char* suffix;   // its piece of a stored name; the SOUND piece is followed by the letter
    const char* caption;  // the builder's option
    const char* flag;     // diction-search's option
    const char* mark;     // how a stored name shows it (favorites); null: the SOUND letter itself
    bool markStruck;      // the mark is drawn struck through
};

// In the order of the pieces of a stored name.
inline constexpr FilterKind FILTER_KINDS[] = {
    {FilterGroup::REPETITION, 1, "_11", "Исключить повторение шаблона в слове", "--no-repeat", "2Ш", true},
    {FilterGroup::REPETITION, 2, "_12", "Только с повторением шаблона в слове", "--repeat-only", "2Ш", false},
    {FilterGroup::POSITION, 1, "_21", "Шаблон в начале слова", "--start", "Ш••", false},
    {FilterGroup::POSITION, 2, "_22", "Шаблон в середине слова", "--middle", "•Ш•", false},
    {FilterGroup::POSITION, 3, "_23", "Шаблон в конце слова", "--end", "••Ш", false},
    {FilterGroup::FREQUENCY, 1, "_31", "Только частые слова", "--common", "Ч", false},
    {FilterGroup::SOUND, 0, "_-", "Выбрать и исключить звук из слова", "--exclude", nullptr, false},
};

const FilterGroupEntry& filterGroup(FilterGroup group);
// The kinds of one group, in table order.
std::span<const FilterKind* const> kindsOf(FilterGroup group);
// The kind with this diction-search option ("--start"), or null.
const FilterKind* filterKindByFlag(std::string_view flag);
// The one kind of the excluded sound.
const FilterKind& soundFilterKind();

// Whether the group's filter is on, and whether it is this kind.
bool isGroupOn(const FilterSettings& settings, FilterGroup group);
bool isKindOn(const FilterSettings& settings, const FilterKind& kind);
// The kind of the group that is on, or null.
const FilterKind* kindOn(const FilterSettings& settings, FilterGroup group);
// Turns the kind on (its group's other kinds go off with it) or its group
// off. Not for SOUND, whose setting is a letter.
void setKind(FilterSettings& settings, const FilterKind& kind, bool on);

// The filter pieces of a stored name, in table order: "_11_23_-л".
std::string filterSuffixes(const FilterSettings& settings);
