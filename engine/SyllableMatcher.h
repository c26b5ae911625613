// Finds, for a word, the first syllable of a list (in list order) that is
// empty or occurs in the word as a byte substring - the rule of the search -
// without trying every syllable on every word. The usual list (syllables of k
// Russian letters each) goes to LetterWindowMatcher. Any other list: a short
// one is tried in order with substring searches; a long one is put in hash
// tables, one per syllable byte length, and every substring of the word of
// that length is looked up, keeping the smallest list index found.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LetterWindowMatcher.h"

class SyllableMatcher {
public:
    explicit SyllableMatcher(const std::vector<std::string>& syllables);

    // Index into the list given to the constructor, or -1 when no syllable
    // matches.
    int match(std::string_view word) const;
    // match for each of `count` words: out[i] for words[i]; quicker than a
    // call a word for the letter-window lists.
    void matchEach(const std::string_view* words, size_t count, int* out) const;

private:
    struct Slot {
        uint64_t hash = 0;
        const char* key = nullptr;
        int index = -1;  // -1: empty slot
    };
    // All syllables of one byte length.
    struct LengthTable {
        size_t length = 0;
        std::array<bool, 256> firstByte{};  // bytes some syllable starts with
        std::vector<Slot> slots;            // open addressing, size a power of two
        size_t mask = 0;
        void insert(const std::string& key, int index);
        int find(const char* key) const;
    };

    // Whether a non-empty syllable occurs in word as bytes.
    static bool contains(std::string_view word, std::string_view syllable);
    int matchInOrder(std::string_view word) const;
    int matchByTables(std::string_view word) const;

    const std::vector<std::string>& m_syllables;
    LetterWindowMatcher m_letterWindows;
    bool m_inOrder = true;
    bool m_single = false;  // exactly one syllable, not empty
    int m_emptyIndex = -1;  // first empty syllable
    std::vector<LengthTable> m_tables;
};
