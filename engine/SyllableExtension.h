// Extending syllables by the alternatives of a new pattern element: the
// first step of a key press's search (engine/PatternSearch.cpp), whose
// syllables the scan (engine/ScanResult.h) then looks for.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/WordsData.h"

class ExtensionMatcher;

// The first 16 bytes of a syllable, zero-padded: the source every candidate
// made from it is copied from.
struct SyllableHead {
    char bytes[16];

    static SyllableHead of(const std::string& s) {
        SyllableHead head{};
        std::memcpy(head.bytes, s.data(), std::min<size_t>(s.size(), 16));
        return head;
    }
};

// Extends every syllable of `syllables` by the alternatives, alternative-major,
// dropping invalid combinations of several alternatives. Returns false, with
// `syllables` left unchanged, when the result would hold more than `limit`
// entries.
bool preparePatterns(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                     size_t limit = kMaxFullPatterns);
bool preparePatterns(SyllableList& syllables, const std::vector<std::string>& alternatives,
                     size_t limit = kMaxFullPatterns);

// preparePatterns from `syllables` into `out`, the progress steps reported
// and the abort flag polled. False when the list would hold more than
// `limit` entries.
bool extendSyllables(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                     size_t limit, std::vector<std::string>& out);
bool extendSyllables(const SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit,
                     SyllableList& out);

// The same extension of the previous active syllables, only marked in the
// matcher that searches them; `kept` counts the candidates kept. Requires a
// usable matcher (so syllables and alternatives are not empty).
bool extendMarked(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
                  ExtensionMatcher& matcher, size_t& kept);

// NOTE: a shrink moves every entry to a new allocation (for the 720,000
// syllables of five wildcards that is 7 MB written and faulted in again);
// below a quarter of spare room the memory saved is not worth that.
template <class List>
void releaseSpareCapacity(List& list) {
    if (list.capacity() - list.size() > list.capacity() / 4) list.shrink_to_fit();
}
