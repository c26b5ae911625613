// The wide blocks of the letter windows (see LetterWindowMatcherWide.h).
// Every function here is compiled for AVX-512 on its own (WIDE_TARGET), so
// that the rest of the program runs on any x86-64; the matcher calls in only
// where the processor has it.
//
// Sections:
//   1. Lanes       sixteen characters to letter codes, shifted, loaded
//   2. One word    its blocks, and the look-ups of a block: windows, pairs,
//                  chosen windows of three letters, one letter in registers
//   3. Two words   one in each half of a 512-bit vector: their first blocks
//   4. Lists       the loop over a list of words for each kind of list, and
//                  matchEach, which picks the loop
#include "engine/LetterWindowMatcherWide.h"

#include "base/ProcessorFeatures.h"

#if defined(DICTION_WIDE_BLOCKS)

#include <algorithm>

#include <immintrin.h>

#include "engine/LetterCodes.h"

// AVX-512 with byte-masked loads, 16-bit lanes and 256-bit vectors.
#define WIDE_TARGET __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl")))

namespace letter_windows::wide {
namespace {

constexpr uint32_t kBreak = letter_codes::kNoLetter;

// ---- 1. Lanes ----------------------------------------------------------

// Sixteen two-byte characters, each a 16-bit lane (lead | trail << 8).
// Whether all sixteen are characters of the two rows: only then do letters
// sit at a stride of two.
WIDE_TARGET inline bool wideRowCharacters(__m256i lanes) {
    return _mm256_cmpeq_epi16_mask(_mm256_and_si256(lanes, _mm256_set1_epi16(short(0xC0FE))),
                                   _mm256_set1_epi16(short(0x80D0))) == 0xFFFF;
}

// A lane's row index (lead & 1) << 6 | (trail & 0x3F) is 0x30..0x4F for the
// 32 letters а..я in order; this is that index less 0x30, so а..я are 0..31
// and ё (0x51) is 33. Other row characters give other values.
WIDE_TARGET inline __m256i wideRowLetters(__m256i lanes) {
    const __m256i index = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(lanes, _mm256_set1_epi16(1)), 6),
                                          _mm256_and_si256(_mm256_srli_epi16(lanes, 8), _mm256_set1_epi16(0x3F)));
    return _mm256_sub_epi16(index, _mm256_set1_epi16(0x30));
}

WIDE_TARGET inline __m256i wideRowCodes(__m256i lanes) {
    const __m256i letters = wideRowLetters(lanes);
    // а..я keep their index; ё (33) becomes 32, every other lane kBreak.
    const __mmask16 plain = _mm256_cmplt_epu16_mask(letters, _mm256_set1_epi16(32));
    const __mmask16 yo = _mm256_cmpeq_epi16_mask(letters, _mm256_set1_epi16(33));
    const __m256i other = _mm256_mask_blend_epi16(yo, _mm256_set1_epi16(short(kBreak)), _mm256_set1_epi16(32));
    return _mm256_mask_blend_epi16(plain, other, letters);
}

// The lanes moved down by `Lanes` 16-bit lanes across the two halves; the
// top lanes repeat the last one (no window that is looked up reads them).
template <int Lanes>
WIDE_TARGET inline __m256i wideShiftDown(__m256i v) {
    auto at = [](int lane) { return short(std::min(lane + Lanes, 15)); };
    const __m256i index = _mm256_setr_epi16(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9),
                                            at(10), at(11), at(12), at(13), at(14), at(15));
    return _mm256_permutexvar_epi16(index, v);
}

// The bytes of a word from p on, at most 32 of them (`left` the bytes
// that remain), padded as a short word's block. Masked-out bytes are never
// read, so nothing past the word is touched.
WIDE_TARGET inline __m256i wideLoad(const unsigned char* p, size_t left) {
    const auto inside = __mmask32(_bzhi_u32(~0u, unsigned(std::min<size_t>(left, 32))));
    return _mm256_mask_loadu_epi8(_mm256_set1_epi64x(int64_t(kPadding)), inside, p);
}

// ---- 2. One word -------------------------------------------------------

// Calls onBlock(lanes) for the blocks of sixteen characters of a word of n
// bytes (n even) whose windows of K letters start at a step of 17 - K
// letters, from the block at byte `from` on; the last block is padded, so a
// word of up to sixteen letters is one block, without a branch on its
// length. False once a block holds a character that is not of the two rows;
// onBlock returns false to stop early.
template <int K, class OnBlock>
[[gnu::always_inline]] WIDE_TARGET inline bool forEachWideBlock(std::string_view word, OnBlock&& onBlock,
                                                                size_t from = 0) {
    constexpr size_t kStep = 2 * (17 - K);
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const size_t n = word.size();
    for (size_t at = from;; at += kStep) {
        const __m256i lanes = wideLoad(p + at, n - at);
        if (!wideRowCharacters(lanes)) return false;
        if (!onBlock(lanes) || n <= at + 32) return true;
    }
}

// The 17 - K windows that lie inside a block of sixteen codes, looked up.
template <int K>
WIDE_TARGET inline uint32_t wideLookUpBlock(const int32_t* direct, __m256i codes, uint32_t best) {
    __m256i keys = codes;
    if constexpr (K >= 2)
        keys = _mm256_add_epi16(_mm256_mullo_epi16(keys, _mm256_set1_epi16(34)), wideShiftDown<1>(codes));
    if constexpr (K >= 3)
        keys = _mm256_add_epi16(_mm256_mullo_epi16(keys, _mm256_set1_epi16(34)), wideShiftDown<2>(codes));
    alignas(32) uint16_t key[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(key), keys);
    for (int j = 0; j < 17 - K; ++j) best = std::min(best, uint32_t(direct[key[j]]));
    return best;
}

// The same for windows of two letters from the table of pairs: the keys of
// three letters at every other lane, and lane 13 for the last two windows.
// NOTE: the look-ups stay scalar: AVX-512 gathers were slower than these
// eight loads.
WIDE_TARGET inline uint32_t wideLookUpPairs(const uint16_t* pairs, __m256i codes, uint32_t best) {
    __m256i keys = _mm256_add_epi16(_mm256_mullo_epi16(codes, _mm256_set1_epi16(34)), wideShiftDown<1>(codes));
    keys = _mm256_add_epi16(_mm256_mullo_epi16(keys, _mm256_set1_epi16(34)), wideShiftDown<2>(codes));
    alignas(32) uint16_t key[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(key), keys);
    for (int j : {0, 2, 4, 6, 8, 10, 12, 13}) best = std::min(best, uint32_t(pairs[key[j]]));
    return best;
}

// Windows of three letters, of which the list lets at most one of two in a
// row match (see m_chooses): for each pair of lanes the window that can,
// seven look-ups a block instead of fourteen. A break or padding in either
// window makes both find nothing, whichever is chosen.
WIDE_TARGET inline uint32_t wideLookUpChosen(const int32_t* direct, __m256i beginsLow, __m256i beginsHigh,
                                             bool yoBegins, __m256i codes, uint32_t best) {
    const __m256i next = wideShiftDown<1>(codes);
    __m256i keys = _mm256_add_epi16(_mm256_mullo_epi16(codes, _mm256_set1_epi16(34)), next);
    keys = _mm256_add_epi16(_mm256_mullo_epi16(keys, _mm256_set1_epi16(34)), wideShiftDown<2>(codes));
    // Lane j: whether letter j + 1 can begin a syllable (the look-up takes
    // the code's low five bits, so ё's 32 is put right apart).
    const __m256i member = _mm256_permutex2var_epi16(beginsLow, next, beginsHigh);
    const __mmask16 yo = _mm256_cmpeq_epi16_mask(next, _mm256_set1_epi16(32));
    const __mmask16 begins = (_mm256_test_epi16_mask(member, member) & ~yo) | (yoBegins ? yo : 0);
    const __m256i chosen = _mm256_mask_blend_epi16(begins, keys, wideShiftDown<1>(keys));
    alignas(32) uint16_t key[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(key), chosen);
    for (int j = 0; j < 14; j += 2) best = std::min(best, uint32_t(direct[key[j]]));
    return best;
}

// The blocks of a word (n even) from byte `from` on, each lowering best
// through lookUp(codes, best) until it is 0; kRetry where a block holds
// another character.
template <int K, class LookUp>
[[gnu::always_inline]] WIDE_TARGET inline uint32_t wideBlocksFrom(std::string_view word, size_t from, uint32_t best,
                                                                  LookUp&& lookUp) {
    const bool rows = forEachWideBlock<K>(
        word,
        [&](__m256i lanes) WIDE_TARGET {
            best = lookUp(wideRowCodes(lanes), best);
            return best > 0;
        },
        from);
    return rows ? best : kRetry;
}

template <int K>
[[gnu::always_inline]] WIDE_TARGET inline uint32_t wideWindows(const int32_t* direct, std::string_view word) {
    if (word.size() % 2 != 0) return kRetry;
    return wideBlocksFrom<K>(word, 0, UINT32_MAX, [&](__m256i codes, uint32_t best) WIDE_TARGET {
        return wideLookUpBlock<K>(direct, codes, best);
    });
}

// One letter a syllable: each lane's first index looked up in registers
// (а..я by the low five bits of their index, ё apart, anything else none),
// and the smallest of the word's lanes; kRetry where the stride is not two.
WIDE_TARGET inline uint32_t wideLetters(__m256i low, __m256i high, __m256i yoIndex, std::string_view word) {
    if (word.size() % 2 != 0) return kRetry;
    __m256i best = _mm256_set1_epi16(-1);
    const bool rows = forEachWideBlock<1>(word, [&](__m256i lanes) WIDE_TARGET {
        const __m256i letters = wideRowLetters(lanes);
        const __mmask16 plain = _mm256_cmplt_epu16_mask(letters, _mm256_set1_epi16(32));
        const __mmask16 yo = _mm256_cmpeq_epi16_mask(letters, _mm256_set1_epi16(33));
        const __m256i index = _mm256_mask_blend_epi16(yo, _mm256_permutex2var_epi16(low, letters, high), yoIndex);
        best = _mm256_min_epu16(best, _mm256_mask_blend_epi16(plain | yo, _mm256_set1_epi16(-1), index));
        return true;
    });
    if (!rows) return kRetry;
    const __m128i half = _mm_min_epu16(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
    const auto found = uint32_t(_mm_cvtsi128_si32(_mm_minpos_epu16(half)) & 0xFFFF);
    return found == 0xFFFF ? UINT32_MAX : found;
}

// ---- 3. Two words ------------------------------------------------------

// Two words at a time, one in each half of a 512-bit vector: the codes
// and keys of both first blocks at once. lookUpTwo(codes) gives the two
// words' smallest entries (UINT32_MAX none) from their first blocks; rest(word,
// best) reads a longer word's further blocks, as one word's loop would.
// Odd lengths and blocks with other characters give kRetry, as above.
WIDE_TARGET inline __m512i wideRowCodesTwo(__m512i lanes) {
    const __m512i index = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(lanes, _mm512_set1_epi16(1)), 6),
                                          _mm512_and_si512(_mm512_srli_epi16(lanes, 8), _mm512_set1_epi16(0x3F)));
    const __m512i letters = _mm512_sub_epi16(index, _mm512_set1_epi16(0x30));
    const __mmask32 plain = _mm512_cmplt_epu16_mask(letters, _mm512_set1_epi16(32));
    const __mmask32 yo = _mm512_cmpeq_epi16_mask(letters, _mm512_set1_epi16(33));
    const __m512i other = _mm512_mask_blend_epi16(yo, _mm512_set1_epi16(short(kBreak)), _mm512_set1_epi16(32));
    return _mm512_mask_blend_epi16(plain, other, letters);
}

// The permute that moves each half's lanes down by `Lanes`, as wideShiftDown.
template <int Lanes>
WIDE_TARGET inline __m512i wideShiftIndexTwo() {
    alignas(64) uint16_t index[32];
    for (int lane = 0; lane < 32; ++lane) index[lane] = uint16_t((lane & 16) + std::min((lane & 15) + Lanes, 15));
    return _mm512_load_si512(index);
}

template <int K, class LookUpTwo, class Rest>
[[gnu::always_inline]] WIDE_TARGET inline size_t wideEachTwo(const std::string_view* words, size_t count,
                                                             uint32_t below, uint32_t* out, uint32_t* retry,
                                                             LookUpTwo&& lookUpTwo, Rest&& rest) {
    constexpr size_t kStep = 2 * (17 - K);
    const __m512i padding = _mm512_set1_epi64(int64_t(kPadding));
    size_t retries = 0;
    auto put = [&](size_t i, uint32_t best) WIDE_TARGET {
        retry[retries] = uint32_t(i);
        retries += best == kRetry;
        out[i] = best < below ? best : UINT32_MAX;
    };
    auto finish = [&](std::string_view word, uint32_t best, bool rows) WIDE_TARGET {
        if (!rows || word.size() % 2 != 0) return kRetry;
        return word.size() > 32 && best > 0 ? rest(word, best, kStep) : best;
    };
    size_t i = 0;
    for (; i + 1 < count; i += 2) {
        const std::string_view a = words[i], b = words[i + 1];
        // NOTE: not _mm512_inserti64x4, whose "undefined" source GCC 12 warns of.
        const __m512i first = _mm512_mask_loadu_epi8(
            padding, __mmask64(_bzhi_u32(~0u, unsigned(std::min<size_t>(a.size(), 32)))), a.data());
        const __m512i lanes = _mm512_mask_inserti64x4(
            first, 0xFF, first, wideLoad(reinterpret_cast<const unsigned char*>(b.data()), b.size()), 1);
        const __mmask32 rows = _mm512_cmpeq_epi16_mask(_mm512_and_si512(lanes, _mm512_set1_epi16(short(0xC0FE))),
                                                       _mm512_set1_epi16(short(0x80D0)));
        uint32_t bestA, bestB;
        lookUpTwo(wideRowCodesTwo(lanes), bestA, bestB);
        put(i, finish(a, bestA, (rows & 0xFFFF) == 0xFFFF));
        put(i + 1, finish(b, bestB, (rows >> 16) == 0xFFFF));
    }
    if (i < count) put(i, words[i].size() % 2 != 0 ? kRetry : rest(words[i], UINT32_MAX, 0));
    return retries;
}

// ---- 4. Lists ----------------------------------------------------------

// The loops over a list of words: inside the AVX-512 code, so that its
// constants stay in registers and a word costs no call. out[i] is the
// smallest entry of words[i] if below `below`, else UINT32_MAX (-1 as an
// int); the words to be read byte by byte instead are listed in retry, and
// their number returned.
template <class WordBest>
[[gnu::always_inline]] WIDE_TARGET inline size_t wideEach(const std::string_view* words, size_t count, uint32_t below,
                                                          uint32_t* out, uint32_t* retry, WordBest&& wordBest) {
    size_t retries = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t best = wordBest(words[i]);
        retry[retries] = uint32_t(i);
        retries += best == kRetry;
        out[i] = best < below ? best : UINT32_MAX;
    }
    return retries;
}

template <int K>
WIDE_TARGET size_t wideWindowsEach(const int32_t* direct, const std::string_view* words, size_t count, uint32_t below,
                                   uint32_t* out, uint32_t* retry) {
    return wideEach(words, count, below, out, retry,
                    [&](std::string_view word) WIDE_TARGET { return wideWindows<K>(direct, word); });
}

WIDE_TARGET size_t wideWindowPairsEach(const uint16_t* pairs, const std::string_view* words, size_t count,
                                       uint32_t below, uint32_t* out, uint32_t* retry) {
    const __m512i shift1 = wideShiftIndexTwo<1>(), shift2 = wideShiftIndexTwo<2>();
    const __m512i c34 = _mm512_set1_epi16(34);
    auto none = [](uint32_t best) { return best == 0xFFFF ? UINT32_MAX : best; };
    return wideEachTwo<2>(
        words, count, below, out, retry,
        [&](__m512i codes, uint32_t& bestA, uint32_t& bestB) WIDE_TARGET {
            __m512i keys = _mm512_add_epi16(_mm512_mullo_epi16(codes, c34), _mm512_permutexvar_epi16(shift1, codes));
            keys = _mm512_add_epi16(_mm512_mullo_epi16(keys, c34), _mm512_permutexvar_epi16(shift2, codes));
            alignas(64) uint16_t key[32];
            _mm512_store_si512(key, keys);
            bestA = bestB = 0xFFFF;
            for (int j : {0, 2, 4, 6, 8, 10, 12, 13}) {
                bestA = std::min(bestA, uint32_t(pairs[key[j]]));
                bestB = std::min(bestB, uint32_t(pairs[key[16 + j]]));
            }
            bestA = none(bestA);
            bestB = none(bestB);
        },
        [&](std::string_view word, uint32_t best, size_t from) WIDE_TARGET {
            best = wideBlocksFrom<2>(word, from, std::min(best, uint32_t(0xFFFF)),
                                     [&](__m256i codes, uint32_t b)
                                         WIDE_TARGET { return wideLookUpPairs(pairs, codes, b); });
            return best == kRetry ? kRetry : none(best);
        });
}

WIDE_TARGET size_t wideWindowsChosenEach(const int32_t* direct, const uint16_t* beginsByCode, bool yoBegins,
                                         const std::string_view* words, size_t count, uint32_t below, uint32_t* out,
                                         uint32_t* retry) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(beginsByCode));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(beginsByCode + 16));
    // Two words at a time look up all 64 values of a code's low six bits:
    // the letters, ё at 32, a break at 33 (and nothing else comes there).
    alignas(64) uint16_t byCode[64] = {};
    std::copy(beginsByCode, beginsByCode + 32, byCode);
    byCode[32] = yoBegins ? 0xFFFF : 0;
    const __m512i beginsTwo0 = _mm512_load_si512(byCode), beginsTwo1 = _mm512_load_si512(byCode + 32);
    const __m512i shift1 = wideShiftIndexTwo<1>(), shift2 = wideShiftIndexTwo<2>();
    const __m512i c34 = _mm512_set1_epi16(34);
    return wideEachTwo<3>(
        words, count, below, out, retry,
        [&](__m512i codes, uint32_t& bestA, uint32_t& bestB) WIDE_TARGET {
            const __m512i next = _mm512_permutexvar_epi16(shift1, codes);
            __m512i keys = _mm512_add_epi16(_mm512_mullo_epi16(codes, c34), next);
            keys = _mm512_add_epi16(_mm512_mullo_epi16(keys, c34), _mm512_permutexvar_epi16(shift2, codes));
            const __m512i member = _mm512_permutex2var_epi16(beginsTwo0, next, beginsTwo1);
            const __m512i chosen = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(member, member), keys,
                                                           _mm512_permutexvar_epi16(shift1, keys));
            alignas(64) uint16_t key[32];
            _mm512_store_si512(key, chosen);
            bestA = bestB = UINT32_MAX;
            for (int j = 0; j < 14; j += 2) {
                bestA = std::min(bestA, uint32_t(direct[key[j]]));
                bestB = std::min(bestB, uint32_t(direct[key[16 + j]]));
            }
        },
        [&](std::string_view word, uint32_t best, size_t from) WIDE_TARGET {
            return wideBlocksFrom<3>(word, from, best, [&](__m256i codes, uint32_t b) WIDE_TARGET {
                return wideLookUpChosen(direct, low, high, yoBegins, codes, b);
            });
        });
}

WIDE_TARGET size_t wideLettersEach(const uint16_t* letterIndex, uint16_t yoIndex, const std::string_view* words,
                                   size_t count, uint32_t below, uint32_t* out, uint32_t* retry) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(letterIndex));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(letterIndex + 16));
    const __m256i yo = _mm256_set1_epi16(short(yoIndex));
    return wideEach(words, count, below, out, retry,
                    [&](std::string_view word) WIDE_TARGET { return wideLetters(low, high, yo, word); });
}

WIDE_TARGET bool wideBlocksReadable(std::string_view word) {
    return forEachWideBlock<1>(word, [](__m256i) WIDE_TARGET { return true; });
}
}  // namespace

size_t matchEach(const Tables& tables, const std::string_view* words, size_t count, uint32_t below, uint32_t* out,
                 uint32_t* retry) {
    switch (tables.letters) {
    case 1: return wideLettersEach(tables.letterIndex, tables.yoIndex, words, count, below, out, retry);
    case 2:
        return tables.pairs ? wideWindowPairsEach(tables.pairs, words, count, below, out, retry)
                            : wideWindowsEach<2>(tables.direct, words, count, below, out, retry);
    default:
        return tables.begins ? wideWindowsChosenEach(tables.direct, tables.begins, tables.yoBegins, words, count, below,
                                                     out, retry)
                             : wideWindowsEach<3>(tables.direct, words, count, below, out, retry);
    }
}

bool readsInBlocks(std::string_view word) { return word.size() % 2 == 0 && wideBlocksReadable(word); }

}  // namespace letter_windows::wide

#endif
