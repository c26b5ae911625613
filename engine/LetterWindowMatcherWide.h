// The wide blocks of LetterWindowMatcher: a word read sixteen letters (32
// bytes) at a time with AVX-512's masked loads, two words to a 512-bit
// vector in a list of words. The matcher calls these only where
// wideBlocksRun(WideBlocks::kAvx512bwVlBmi2) is true, and builds the tables
// they read; a build without DICTION_WIDE_BLOCKS has no definitions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace letter_windows {

// The padding of a short word's block: upper-case А, a row character that
// is no letter, so the windows that reach into it find nothing.
constexpr uint64_t kPadding = 0x90D090D090D090D0ull;

// A word the blocks cannot read: its length is odd or it holds a character
// outside the letters' two rows (then the letters are not at a stride of
// two), and the caller's byte loop reads it. A real entry is a list index,
// far below it.
constexpr uint32_t kRetry = UINT32_MAX - 1;

}  // namespace letter_windows

namespace letter_windows::wide {

// A list's tables, as LetterWindowMatcher made them for the wide blocks.
struct Tables {
    int letters = 0;                        // 1..3 a syllable
    const int32_t* direct = nullptr;        // by base-34 codes: the first list index, -1 none
    const uint16_t* pairs = nullptr;        // two letters: by three codes, the smaller entry of their two windows
    const uint16_t* begins = nullptr;       // three letters, where at most one of two windows in a row can match:
    bool yoBegins = false;                  //   by code а..я, 0xFFFF where it can begin a syllable; whether ё can
    const uint16_t* letterIndex = nullptr;  // one letter: the first index of а..я (0xFFFF none)
    uint16_t yoIndex = 0xFFFF;              //   and of ё
};

// For each of the `count` words (at most 256): out[i] is the smallest entry
// of words[i] if below `below`, else UINT32_MAX; the positions of the words
// the blocks cannot read go into retry, and their number is returned.
size_t matchEach(const Tables& tables, const std::string_view* words, size_t count, uint32_t below, uint32_t* out,
                 uint32_t* retry);

// Whether the blocks read the word (an even length, every character of the
// letters' two rows).
bool readsInBlocks(std::string_view word);

}  // namespace letter_windows::wide
