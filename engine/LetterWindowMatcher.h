// The fast path of SyllableMatcher for the usual lists: every syllable is k
// lower-case Russian letters, the same k for all. Each letter of the word is
// mapped to a small code (0..32) as it is read, a window of the last k codes
// slides over the word, and the window is looked up: in a direct table of
// 34^k entries for k <= 3, in an open-addressing hash of the codes packed six
// bits each for k = 4 and 5. Any byte that does not belong to one of the 33
// letters breaks the window. Longer syllables are left to the general matcher:
// they need concrete letters (a sixth wildcard would make the pattern too
// long), so their lists stay short.
//
// A word made only of two-byte characters of the letters' rows (nearly every
// vocabulary word) is read in blocks of eight letters (SSE2) or, where the
// processor has AVX-512, sixteen: the codes of a block at once, then the
// look-ups; a one-letter list is then looked up in registers, and lists of
// two or three letters look up about every other window (see m_pairs and
// m_chooses). Any other word goes through the byte loop.
//
// NOTE: this equals a byte substring search because UTF-8 is
// self-synchronising: a syllable begins with a lead byte, which can never be
// the second byte of a letter, so every occurrence of the syllable lines up
// with the letters decoded from the left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PackedIndexTable.h"

class LetterWindowMatcher {
public:
    // Longest syllable, in letters: its packed window and its list index
    // share one 64-bit hash slot.
    static constexpr int kMaxLetters = 5;

    // How words are read: in the widest blocks this processor has (32 bytes
    // with AVX-512's masked loads), or 16 bytes a block, as every x86-64 can
    // (tests cover both). A build without vector code reads every word byte
    // by byte (DICTION_VECTOR_CODE=OFF).
    enum class Blocks {
        kWidest,
        kSixteenBytes
    };
    // Whether kWidest means the wide blocks here: they are built, the
    // processor has AVX-512 and DICTION_NO_WIDE_BLOCKS does not switch them
    // off (see base/ProcessorFeatures.h).
    static bool wideBlocksAvailable();
    // Whether the 16-byte blocks are built.
    static bool sixteenByteBlocksBuilt();

    // Builds the tables when the non-empty syllables (at least one) all have
    // the same length of 1..kMaxLetters lower-case Russian letters; otherwise
    // usable() is false. Empty syllables are left to the caller.
    explicit LetterWindowMatcher(const std::vector<std::string>& syllables, Blocks blocks = Blocks::kWidest);

    bool usable() const { return m_letters > 0; }
    // The smallest list index of a syllable occurring in word, or -1; stops
    // looking once nothing below `below` can be found.
    int match(std::string_view word, int below) const;
    // match for each of `count` words: out[i] for words[i]. Quicker than a
    // call a word.
    void matchEach(const std::string_view* words, size_t count, int below, int* out) const;
    // Whether match reads the word in blocks (one to three letters a
    // syllable - in 16-byte blocks one only in a list nearly in alphabetical
    // order - and the word all letters and other two-byte characters of
    // their rows) instead of byte by byte. Tests use it to see that the
    // quick path is taken where it should be.
    bool readsInBlocks(std::string_view word) const;
    // Whether the blocks are 32 bytes (wideBlocksAvailable and a list of up
    // to three letters a syllable).
    bool readsWideBlocks() const { return m_wide; }

private:
    void matchEachWide(const std::string_view* words, size_t count, uint32_t below, uint32_t* out) const;
    template <int K>
    int matchDirect(std::string_view word, int below) const;
    template <int K>
    uint32_t matchBytes(std::string_view word, uint32_t best) const;
    template <int K>
    bool matchLetterBlocks(std::string_view word, uint32_t& best) const;
    bool matchLetterSet(std::string_view word, uint32_t& best) const;
    uint32_t indexOfLetters(uint32_t letters, bool yo) const;
    int matchHashed(std::string_view word, int below) const;
    void allocateTables(size_t syllables);
    void findLetterOrder();
    void makePairs();
    void findBeginnings();
    bool indexLetters();

    int m_letters = 0;
    // Bit j of m_allowed[c] is set when letter c occurs at position j of
    // some syllable: the Shift-And filter of the hashed case, so that
    // windows of the wrong shape (a vowel where every syllable has a
    // consonant) are never looked up, and what m_chooses is found from.
    uint32_t m_allowed[33] = {};
    std::vector<int32_t> m_direct;  // k <= 3: index by base-34 codes, -1 none
    // k = 2 in wide blocks: by three codes, the smaller entry of their two
    // windows (0xFFFF none), so that every other window is looked up.
    std::vector<uint16_t> m_pairs;
    // k = 3 in wide blocks, where no letter can be both the first and the
    // second of a syllable: then of two windows in a row at most one can
    // match, the second exactly when its first letter can begin a syllable,
    // and only that one is looked up. By letter code (а..я): 0xFFFF where
    // it can begin one; whether ё can.
    bool m_chooses = false;
    uint16_t m_begins[32] = {};
    bool m_yoBegins = false;
    // k = 1 in wide blocks: the first index of each letter а..я (0xFFFF
    // none) and of ё, looked up in registers.
    uint16_t m_letterIndex[32] = {};
    uint16_t m_yoIndex = 0xFFFF;
    PackedIndexTable m_hashed;  // k > 3: packed codes -> list index
    uint64_t m_windowMask = 0;
    // One letter a syllable in 16-byte blocks: the letters а..я of the list whose first
    // indices grow with their codes, as bits of the codes, and the others.
    static constexpr int kMaxOutOfOrder = 3;
    struct OutOfOrder {
        uint32_t code = 0, index = UINT32_MAX;
    };
    uint32_t m_ordered = 0;
    OutOfOrder m_outOfOrder[kMaxOutOfOrder];
    int m_outOfOrderCount = 0;
    bool m_letterSet = false;
    bool m_wide = false;
};
