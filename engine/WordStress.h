// The stress, the ё spelling and the frequency rank of every vocabulary word,
// from the table "res/word_stress.bin" that tools/stress-table builds.
//
// The table holds no words: each entry is the 64-bit FNV-1a hash of a word's
// UTF-8 text (the generator checks that no two vocabulary words share one),
// the letters it marks and its rank, sorted by hash for a binary search. A
// word that is not in the vocabulary is not found (a stray match would need a
// 64-bit collision).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The frequency filter keeps the words ranked 1 to this: of the about 12,000
// words with a count, the most frequent 10,000 (everyday words; the rest of
// the counted ones are already rarer, such as "аберрация" has no count).
inline constexpr uint32_t COMMON_WORD_RANKS = 10000;

struct WordFacts {
    // Letter positions (characters from 0) of the stressed vowels: none (not
    // known, or a word of one syllable), one, or two (a homograph or a word
    // with two accepted stresses).
    std::vector<int> stressed;
    // The letter written е that is ё, or -1.
    int yo = -1;
    // 1 for the most frequent word; 0 when the word has no count ("rare").
    uint32_t rank = 0;
};

class WordStress {
public:
    // The table read at launch (LoadShared), empty before it or when the asset
    // is missing or damaged.
    static const WordStress& shared();
    // Reads "res/word_stress.bin" into shared(); a missing or damaged table
    // logs one line and leaves it empty. Main thread, at launch; a second call
    // does nothing.
    static void LoadShared();
    // Replaces shared() by the table at `path` (tests, benchmarks); false and
    // one log line when it cannot be used.
    static bool loadSharedFrom(const std::string& path);

    // Parses a table; on failure returns an empty table and says why in `error`.
    static WordStress parse(std::string_view bytes, std::string& error);

    bool empty() const { return m_hashes.empty(); }
    size_t size() const { return m_hashes.size(); }
    // How many words have a frequency count (their ranks are 1 to this).
    uint32_t countedWords() const { return m_counted; }

    std::optional<WordFacts> find(std::string_view word) const;
    // The word as a dictionary prints it: ё where it is written е, and U+0301
    // after every stressed vowel that is not ё. A word not in the table comes
    // back unchanged.
    std::string stressedForm(std::string_view word) const;
    // 0 for a word without a count or not in the table.
    uint32_t rank(std::string_view word) const;
    // Ranked 1 to COMMON_WORD_RANKS.
    bool isCommon(std::string_view word) const {
        const uint32_t r = rank(word);
        return r != 0 && r <= COMMON_WORD_RANKS;
    }

    static uint64_t hash(std::string_view word);

private:
    std::vector<uint64_t> m_hashes;
    std::vector<uint32_t> m_info;
    std::vector<uint32_t> m_ranks;
    uint32_t m_counted = 0;
};

// Inserts U+0301 after the letters at `stressed` (character positions) of a
// UTF-8 word and writes ё at `yo`; a stressed ё gets no mark.
std::string applyStress(std::string_view word, const std::vector<int>& stressed, int yo);
