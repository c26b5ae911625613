// How the filter worker compares texts (private to engine/WordFilters.cpp).
//
// The rule is: upper-case every word, syllable and excluded sound to wide
// text and search there, positions counted in characters. Nearly every text
// is a word of lower-case Russian letters, and for those the UTF-8 bytes give
// the same answers without converting anything: upper-casing is a bijection
// on the 33 letters, each letter is two bytes, and a letter's first byte
// (0xD0 or 0xD1) never occurs as a second byte, so an occurrence of one such
// text in another starts at an even offset and every position and length is
// twice its count in characters. The filter tests only compare positions and
// lengths with each other (and add one to step past an occurrence, which
// lands on the same next occurrence), so they answer alike in bytes.
// A word with any other character (upper case, Latin, digits, malformed
// bytes: cache files can hold anything) takes the wide form instead.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "engine/LetterCodes.h"

namespace filtertext {

constexpr size_t npos = std::string_view::npos;

// Letter code 0..32 of an upper-case Russian letter (А..Я, then Ё), or -1.
inline int upperLetterCode(char32_t c) {
    if (c >= U'А' && c <= U'Я') return int(c - U'А');
    return c == U'Ё' ? 32 : -1;
}

// The same code for the lower-case letter whose UTF-8 form is b0 b1, or -1.
inline int lowerLetterCode(unsigned char b0, unsigned char b1) { return letter_codes::codeOf(b0, b1); }

// True when the text is nothing but lower-case Russian letters.
inline bool isLowerRussian(std::string_view text) {
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (lowerLetterCode(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])) < 0)
            return false;
    return true;
}

// One bit per letter code, every other character folded onto the bits above
// them. A text can only occur in another whose mask covers its own, so most
// syllables are ruled out for a word without a search. NOTE: a word of
// Russian letters only has bits 0..32 set, so a syllable with any other
// character never passes that check; the byte form relies on it.
inline uint64_t characterBit(char32_t c) {
    int code = upperLetterCode(c);
    return code >= 0 ? uint64_t(1) << code : uint64_t(1) << (33 + c % 31);
}

// The leftmost occurrence of P in W at or after `from`, as
// basic_string::find gives it (an empty P is found at `from`, a start beyond
// the end finds nothing); written out because the texts are a few characters
// long and the library search is not inlined.
template <class Char>
size_t findText(std::basic_string_view<Char> W, std::basic_string_view<Char> P, size_t from) {
    const size_t n = W.size(), m = P.size();
    if (from > n || m > n - from) return npos;
    if (m == 0) return from;
    const Char first = P[0];
    for (size_t at = from; at + m <= n; ++at) {
        if (W[at] != first) continue;
        size_t j = 1;
        while (j < m && W[at + j] == P[j]) ++j;
        if (j == m) return at;
    }
    return npos;
}

// findText for two texts of lower-case Russian letters in UTF-8: an
// occurrence starts at an even offset, so the search steps letter by letter
// and compares whole letters (the first byte alone says little). An odd
// `from` is rounded up to the next letter, which finds the same occurrence.
inline size_t findLetters(std::string_view W, std::string_view P, size_t from) {
    const size_t n = W.size(), m = P.size();
    if (from > n || m > n - from) return npos;
    if (m == 0) return from;
    const unsigned char p0 = static_cast<unsigned char>(P[0]), p1 = static_cast<unsigned char>(P[1]);
    const auto* w = reinterpret_cast<const unsigned char*>(W.data());
    for (size_t at = from + (from & 1); at + m <= n; at += 2) {
        if (w[at + 1] != p1 || w[at] != p0) continue;
        if (W.compare(at + 2, m - 2, P.substr(2)) == 0) return at;
    }
    return npos;
}

// The search each form uses.
inline size_t findIn(std::u32string_view W, std::u32string_view P, size_t from) { return findText(W, P, from); }
inline size_t findIn(std::string_view W, std::string_view P, size_t from) { return findLetters(W, P, from); }

// How often each character occurs in a word (once, twice, three times or
// more) as masks of characterBit, with its first and last letter: enough to
// decide the tests of every one-letter syllable (the whole list, for a
// pattern of one wildcard) at once, without a search.
class LetterCounts {
public:
    void add(uint64_t bit) {
        m_thrice |= m_twice & bit;
        m_twice |= m_once & bit;
        m_once |= bit;
    }
    void setEnds(int first, int last) {
        m_firstBit = first >= 0 ? uint64_t(1) << first : 0;
        m_lastBit = last >= 0 ? uint64_t(1) << last : 0;
    }
    uint64_t mask() const { return m_once; }
    // The letters for which a one-letter syllable passes each test.
    uint64_t repeated() const { return m_twice; }
    uint64_t atStart() const { return m_firstBit; }
    uint64_t atEnd() const { return m_lastBit; }
    // Once: neither at the start nor at the end. Twice: not one at each end
    // (the second occurrence is the last letter only when there are two).
    // Three times or more: always.
    uint64_t inMiddle() const {
        const uint64_t onlyOnce = m_once & ~m_twice, onlyTwice = m_twice & ~m_thrice;
        return m_thrice | (onlyTwice & ~(m_firstBit & m_lastBit)) | (onlyOnce & ~m_firstBit & ~m_lastBit);
    }

private:
    uint64_t m_once = 0, m_twice = 0, m_thrice = 0;
    uint64_t m_firstBit = 0, m_lastBit = 0;
};

// A syllable or excluded sound, held in both forms: `wide` (upper-cased) for
// words that take the wide form, and `bytes` (lower-case UTF-8) when every
// character is a Russian letter of either case.
struct FilterSyllable {
    std::u32string wide;
    std::string bytes;
    bool hasBytes = false;
    uint64_t mask = 0;
    int letter = -1;  // letter code of a one-letter text

    void load(std::string_view utf8) {
        utf8ToUpperU32(utf8, wide);
        mask = 0;
        hasBytes = true;
        bytes.clear();
        for (char32_t c : wide) {
            mask |= characterBit(c);
            int code = upperLetterCode(c);
            hasBytes = hasBytes && code >= 0;
            if (code >= 0) letter_codes::appendLetter(bytes, code);
        }
        if (!hasBytes) bytes.clear();
        letter = wide.size() == 1 ? upperLetterCode(wide[0]) : -1;
    }
    std::u32string_view wideView() const { return wide; }
};

// A word of a stage in the form it is compared in, with its letter counts.
class FilterWord {
public:
    void load(std::string_view utf8) {
        m_isBytes = loadBytes(utf8);
        if (!m_isBytes) loadWide(utf8);
    }
    bool isBytes() const { return m_isBytes; }
    std::string_view bytes() const { return m_bytes; }
    std::u32string_view wide() const { return m_wide; }
    bool mayContain(const FilterSyllable& part) const { return (part.mask & ~m_counts.mask()) == 0; }
    const LetterCounts& counts() const { return m_counts; }

private:
    // NOTE: the counts are gathered in a local and stored once: written to
    // the member inside the loop they would go to memory on every letter,
    // as the compiler must assume the word's bytes may alias them.
    bool loadBytes(std::string_view utf8) {
        if (utf8.size() % 2 != 0) return false;
        LetterCounts counts;
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        int code = -1, first = -1;
        for (size_t i = 0; i < utf8.size(); i += 2) {
            code = lowerLetterCode(p[i], p[i + 1]);
            if (code < 0) return false;
            counts.add(uint64_t(1) << code);
            first = i == 0 ? code : first;
        }
        counts.setEnds(first, code);
        m_counts = counts;
        m_bytes = utf8;
        return true;
    }
    void loadWide(std::string_view utf8) {
        utf8ToUpperU32(utf8, m_wide);
        LetterCounts counts;
        for (char32_t c : m_wide) counts.add(characterBit(c));
        counts.setEnds(m_wide.empty() ? -1 : upperLetterCode(m_wide.front()),
                       m_wide.empty() ? -1 : upperLetterCode(m_wide.back()));
        m_counts = counts;
    }

    bool m_isBytes = false;
    std::string_view m_bytes;
    std::u32string m_wide;
    LetterCounts m_counts;
};

// The active syllables of a stage. The one-letter ones are looked up by
// letter, so a word's letter masks decide them together; only the others
// are tested one by one, and only those before the best letter found.
class ActiveSyllables {
public:
    explicit ActiveSyllables(const std::vector<std::string>& texts) : m_syllables(texts.size()) {
        for (size_t i = 0; i < texts.size(); ++i) {
            m_syllables[i].load(texts[i]);
            int code = m_syllables[i].letter;
            if (code < 0) {
                m_others.push_back(i);
            } else if ((m_letters >> code & 1) == 0) {
                m_letters |= uint64_t(1) << code;
                m_rank[code] = i;
            }
        }
    }
    // The index of the first syllable, in list order, that passes: a
    // one-letter one when its letter is in `passingLetters`, any other when
    // `test` says so; npos when none does.
    template <class Test>
    size_t first(uint64_t passingLetters, Test&& test) const {
        size_t best = npos;
        for (uint64_t bits = passingLetters & m_letters; bits != 0; bits &= bits - 1)
            best = std::min(best, m_rank[std::countr_zero(bits)]);
        for (size_t i : m_others) {
            if (i >= best) break;
            if (test(m_syllables[i])) return i;
        }
        return best;
    }

private:
    std::vector<FilterSyllable> m_syllables;
    std::vector<size_t> m_others;
    uint64_t m_letters = 0;
    size_t m_rank[33] = {};
};

}  // namespace filtertext
