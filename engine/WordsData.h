// The search request and result record handed between the scenes and the
// workers. A worker gets it as a shared pointer and is its only user until its
// completion has been handled on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/FilterTable.h"
#include "engine/SyllableList.h"
#include "engine/WordList.h"

// The filter settings (excludedSound, repetitionFilter, positionFilter) come
// from FilterSettings.
struct WordsData : FilterSettings {
    std::string name;                              // last completed pattern; the cache file name
    std::string nextName;                          // pattern being searched
    std::vector<std::string> elementAlternatives;  // letters of the newly added element
    SyllableList fullPatterns;                     // every generated syllable
    std::vector<std::string> activePatterns;       // syllables that occur in a found word
    std::vector<std::string> savedPaths;           // cache files to merge (favorites)
    WordList words;                                // found words
    std::string displayName;                       // written by generatePath
    std::function<void()> onComplete;              // end of a merge; runs on the worker
    WordList filteredWords;                        // output of the filters
    // Set by the search worker when the new element would have made
    // fullPatterns longer than kMaxFullPatterns; the search then ends as
    // aborted. Cleared when the next search starts.
    bool tooLong = false;
    // A step back to a shorter pattern (nextName): its cache file is read,
    // and without one the search ends as aborted instead of searching (the
    // words held are the longer pattern's, no base for the shorter one).
    bool fromCacheOnly = false;
    // Set by the merge worker when it did not read every file (it was asked
    // to stop, or a cache file did not parse); the merged lists are then
    // partial. Cleared by clear().
    bool mergeIncomplete = false;
    // The first cache file of a merge that could not be used by itself (it
    // did not parse, is missing or cannot be read), as opposed to a stop
    // asked for; empty when none. Cleared by clear().
    std::string unreadableFile;
    // Set by the search worker when the pattern's cache file is there but
    // cannot be read (its mode, its owner): the path. The pattern was
    // searched anew, and the result is kept in memory only, since the file
    // is the user's and is not written over. Cleared when the next search
    // starts.
    std::string unreadableCache;

    // Empties the texts and the six lists, sets the filters to 0 and clears
    // tooLong, mergeIncomplete and unreadableFile; onComplete stays.
    void clear();
    // Sorts words, activePatterns and fullPatterns and drops repeated equal
    // entries (a word with two different syllables stays twice).
    void clearRepeated();
    // name plus the filter pieces; also sets displayName.
    std::string generatePath();
};

// Longest fullPatterns a search may build.
inline constexpr size_t kMaxFullPatterns = 1000000;
