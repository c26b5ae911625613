// The matcher of a further key press: the syllables searched for are the
// previous syllables P each extended by one letter of the new element, and
// the words searched are the previous result. Instead of hashing every
// window of k letters against the |X| x |P| extended syllables (a table of
// megabytes that misses the cache on every look-up), a window of k - 1
// letters is looked up among P (a small table) and the letter after it among
// the alternatives. The extended syllables themselves are never built: the
// search marks which candidates it keeps, and a match names a candidate.
//
// The extended list is alternative-major: candidate (x, j) = P[j] + X[x]
// comes before (x', j') when x < x', or x = x' and j < j'. A match names its
// candidate by a key, x above the bits of j, that sorts the same way, so the
// smallest key found is the first syllable of the list. Repeated syllables of
// P or X only ever add larger keys for the same text, which is why each
// look-up keeps the first.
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
    // Bits of j in a candidate key, and the largest P and X the keys allow.
    static constexpr int kPreviousBits = 20;
    static constexpr size_t kMaxPrevious = size_t(1) << kPreviousBits;
    static constexpr size_t kMaxAlternatives = size_t(1) << (31 - kPreviousBits);

    // Usable when every syllable of P has the same number (1..kMaxLetters) of
    // lower-case Russian letters, every alternative is one such letter, and
    // neither list is longer than its maximum. No candidate is kept yet.
    ExtensionMatcher(const std::vector<std::string>& previous, const std::vector<std::string>& alternatives);

    bool usable() const { return m_letters > 0; }
    // Letters of an extended syllable.
    int letters() const { return m_letters + 1; }
    // |X| x |P|: the number of candidates, whose dense indices x * |P| + j
    // run below it.
    size_t candidates() const { return m_alternativeCount * m_previousCount; }
    static size_t previousOf(int key) { return size_t(key) & (kMaxPrevious - 1); }
    static size_t alternativeOf(int key) { return size_t(key) >> kPreviousBits; }
    size_t denseIndex(int key) const { return alternativeOf(key) * m_previousCount + previousOf(key); }

    // Keeps candidate (x, j). Whether a candidate is kept must depend on its
    // text alone, as the syllable validation does: repeated texts share one
    // mark.
    void keep(size_t x, size_t j) { m_keptLetters[j] |= uint64_t(1) << m_codeOf[x]; }

    // The smallest key of a kept candidate occurring in word, or -1 (a
    // Sequence of one word).
    int match(std::string_view word) const;

    // Matches the words of a list one after the other, as match does, but
    // takes up each word after the prefix it shares with the word before.
    // The words of a result are in vocabulary order, where a word shares
    // about two thirds of its bytes with the one before it. A word passed in
    // must stay in place until the next one has been matched.
    class Sequence {
    public:
        explicit Sequence(const ExtensionMatcher& matcher) : m_matcher(matcher) {}
        int match(std::string_view word);

    private:
        // The scan before the letter that starts at some byte offset.
        struct Snapshot {
            uint64_t key;
            uint32_t state;
            uint32_t best;
        };

        const ExtensionMatcher& m_matcher;
        std::string_view m_previous;
        // Per byte offset of the previous word up to m_known: whether a
        // letter (or odd byte) starts there, and the scan before it.
        std::vector<uint8_t> m_starts;
        std::vector<Snapshot> m_snapshots;
        size_t m_known = 0;
    };

    // The first alternative of each letter of X, in the byte order of the
    // letters.
    std::vector<size_t> alternativesInByteOrder() const;

private:
    bool loadPrevious(const std::vector<std::string>& previous);
    bool loadAlternatives(const std::vector<std::string>& alternatives);

    int m_letters = 0;  // letters of each syllable of P; 0: not usable
    size_t m_previousCount = 0;
    size_t m_alternativeCount = 0;
    // Shift-And filter: bit j of m_allowed[c] is set when letter c occurs at
    // position j of some syllable of P.
    uint32_t m_allowed[33] = {};
    int32_t m_alternative[33];      // first alternative of each letter, or -1
    std::vector<uint8_t> m_codeOf;  // letter code of each alternative
    PackedIndexTable m_previous;    // packed codes -> index into P
    uint64_t m_windowMask = 0;
    // Per syllable of P, bit c: the candidate extending it by letter c is kept.
    std::vector<uint64_t> m_keptLetters;
};
