// The command line of diction-search: pattern elements and the filter and
// output switches, checked before anything is searched.
#pragma once

#include <string>
#include <vector>

#include "engine/FilterTable.h"

struct PatternElement {
    int kind = 0;      // e_syllable_element_type
    std::string text;  // the letter (lower case); "V" or "C" for a wildcard
};

struct SearchOptions {
    std::vector<PatternElement> elements;
    FilterSettings filters;  // by the options of FILTER_KINDS
    bool syllables = false;
    bool count = false;
    bool json = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool stress = false;                // --stress: the stressed form as a third column
    std::vector<std::string> describe;  // --describe WORD...: these words instead of a search
    std::string vocabulary;             // empty: the asset res/all_words.txt
    std::string pdf;                    // --pdf: the worksheet's file; empty: lines on standard output
    std::string typedPattern;           // the element arguments as given, one space apart

    bool anyFilter() const { return filters.anyFilter(); }
    // The stress table is read: for --stress, --describe and the frequency filter.
    bool needsStressTable() const { return stress || !describe.empty() || isGroupOn(filters, FilterGroup::FREQUENCY); }
};

// Fills `options` from argv; on a mistake returns false with `error` saying
// what is wrong and how to say it instead.
bool parseSearchOptions(int argc, const char* const* argv, SearchOptions& options, std::string& error);

// The text of --help.
std::string searchUsage();
