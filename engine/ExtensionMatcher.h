// The matcher of a further key press: the syllables searched for are the
// previous syllables P each extended by one letter of the new element, and
// the words searched are the previous result. Instead of hashing every
// window of k letters against the |X| x |P| extended syllables (a table of
// megabytes that misses the cache on every look-up), a window of k - 1
// letters is looked up among P (a small table) and the letter after it among
// the alternatives.
//
// The extended list is alternative-major: candidate (x, j) = P[j] + X[x] has
// the number x * |P| + j, and the list index of a kept candidate grows with
// its number, so the smallest index found is the smallest valid candidate.
// Repeated syllables of P or X only ever add larger numbers for the same
// text, which is why each look-up keeps the first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PackedIndexTable.h"

class ExtensionMatcher {
public:
    // Longest syllable of P, in letters: its packed codes fill 30 bits.
    static constexpr int kMaxLetters = 5;

    // `candidateIndex[x * |P| + j]` is the list index of P[j] + X[x], or -1
    // when that candidate was dropped. Usable when every syllable of P has the
    // same number (1..kMaxLetters) of lower-case Russian letters and every
    // alternative is one such letter.
    ExtensionMatcher(const std::vector<std::string>& previous, const std::vector<std::string>& alternatives,
                     std::vector<int32_t> candidateIndex);

    bool usable() const { return m_letters > 0; }
    // Letters of an extended syllable.
    int letters() const { return m_letters + 1; }
    // The smallest list index of an extended syllable occurring in word, or -1.
    int match(std::string_view word) const;

private:
    bool loadPrevious(const std::vector<std::string>& previous);
    bool loadAlternatives(const std::vector<std::string>& alternatives);

    int m_letters = 0;  // letters of each syllable of P; 0: not usable
    size_t m_previousCount = 0;
    // Shift-And filter: bit j of m_allowed[c] is set when letter c occurs at
    // position j of some syllable of P.
    uint32_t m_allowed[33] = {};
    int32_t m_alternative[33];  // first alternative of each letter, or -1
    PackedIndexTable m_previous;  // packed codes -> index into P
    uint64_t m_windowMask = 0;
    std::vector<int32_t> m_candidateIndex;
};
