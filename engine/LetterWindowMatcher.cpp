#include "engine/LetterWindowMatcher.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DICTION_WIDE_BLOCKS 1
// Functions built for AVX-512 (byte-masked loads, 16-bit lanes, 256-bit
// vectors), called only where the processor has it.
#define WIDE_TARGET __attribute__((target("avx2,bmi2,avx512f,avx512bw,avx512vl")))
#endif

#include "engine/LetterCodes.h"
#include "engine/ProcessorFeatures.h"

namespace {

// Direct tables index a window by its codes in base 34; code 33 stands for
// any byte outside the letters, so a window across a break finds nothing.
constexpr uint32_t kBreak = letter_codes::kNoLetter;
constexpr uint32_t kPow34[] = {1, 34, 34 * 34, 34 * 34 * 34};

using letter_codes::forEachLetter;

// The letters of a syllable made only of the 33 letters, with their codes
// packed in base 34 and six bits each; letters is 0 for any other text.
struct SyllableCodes {
    int letters = 0;
    int8_t codes[LetterWindowMatcher::kMaxLetters];
    uint64_t direct = 0, packed = 0;
};

SyllableCodes codesOf(const std::string& syllable) {
    SyllableCodes codes;
    if (syllable.size() % 2 != 0 || syllable.size() / 2 > size_t(LetterWindowMatcher::kMaxLetters)) return codes;
    bool letters = true;
    forEachLetter(syllable, [&](int code) {
        letters = code >= 0;
        if (letters) {
            codes.codes[codes.letters++] = int8_t(code);
            codes.direct = codes.direct * 34 + uint64_t(code);
            codes.packed = (codes.packed << 6) | uint64_t(code);
        }
        return letters;
    });
    if (!letters) codes.letters = 0;
    return codes;
}

#if defined(__SSE2__)
// Eight two-byte characters at a time, each a 16-bit lane (lead | trail << 8).
// Whether all eight are characters of the two rows: only then do letters sit
// at a stride of two.
inline bool rowCharacters(__m128i lanes) {
    const __m128i isRow =
        _mm_cmpeq_epi16(_mm_and_si128(lanes, _mm_set1_epi16(short(0xC0FE))), _mm_set1_epi16(short(0x80D0)));
    return _mm_movemask_epi8(isRow) == 0xFFFF;
}

// A lane's row index (lead & 1) << 6 | (trail & 0x3F) is 0x30..0x4F for the
// 32 letters а..я in order; this is that index less 0x30, so а..я are 0..31
// and ё (0x51) is 33. Other row characters give other values.
inline __m128i rowLetters(__m128i lanes) {
    const __m128i index = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lanes, _mm_set1_epi16(1)), 6),
                                       _mm_and_si128(_mm_srli_epi16(lanes, 8), _mm_set1_epi16(0x3F)));
    return _mm_sub_epi16(index, _mm_set1_epi16(0x30));
}

// All-ones in the lanes of а..я.
inline __m128i isPlainLetter(__m128i letters) {
    return _mm_cmpeq_epi16(_mm_and_si128(letters, _mm_set1_epi16(~31)), _mm_setzero_si128());
}

// The letter codes of row characters: а..я 0..31, ё 32, the others kBreak.
inline __m128i rowCodes(__m128i lanes) {
    const __m128i letters = rowLetters(lanes);
    const __m128i plain = isPlainLetter(letters);
    // kBreak, or one less (32) for ё: the compare's all-ones lane is -1.
    const __m128i other = _mm_add_epi16(_mm_set1_epi16(short(kBreak)), _mm_cmpeq_epi16(letters, _mm_set1_epi16(33)));
    return _mm_or_si128(_mm_and_si128(plain, letters), _mm_andnot_si128(plain, other));
}

// The padding of a short word's block: upper-case А, a row character that
// is no letter, so the windows that reach into it find nothing.
constexpr uint64_t kPadding = 0x90D090D090D090D0ull;

// The 2, 4, 6 or 8 bytes at p, in the low bytes of the result; two
// overlapping loads instead of a library call for a length that varies.
inline uint64_t loadBytes(const unsigned char* p, size_t n) {
    if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return first | uint64_t(last) << (8 * (n - 4));
    }
    uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair;
}

// The n < 16 bytes at p (n even) in the low lanes, padding after them;
// reads only the n bytes.
// NOTE: 8..14 bytes (a fifth of the vocabulary) without a branch on the
// length: the high half is the word's last 8 bytes shifted down to the ones
// after the first 8. The SSE shifts give 0 for a count of 64 (n = 8), where
// a scalar shift would be undefined.
inline __m128i loadShort(const unsigned char* p, size_t n) {
    if (n >= 8) {
        const __m128i high = _mm_or_si128(
            _mm_srl_epi64(_mm_cvtsi64_si128(int64_t(loadBytes(p + n - 8, 8))), _mm_cvtsi32_si128(int(8 * (16 - n)))),
            _mm_sll_epi64(_mm_cvtsi64_si128(int64_t(kPadding)), _mm_cvtsi32_si128(int(8 * (n - 8)))));
        return _mm_unpacklo_epi64(_mm_cvtsi64_si128(int64_t(loadBytes(p, 8))), high);
    }
    const uint64_t low = n > 0 ? loadBytes(p, n) | kPadding << (8 * n) : kPadding;
    return _mm_unpacklo_epi64(_mm_cvtsi64_si128(int64_t(low)), _mm_cvtsi64_si128(int64_t(kPadding)));
}

#endif

#if defined(DICTION_WIDE_BLOCKS)
bool processorHasWideBlocks() {
    static const bool has = processorHasAvx512bwVlBmi2();
    return has;
}

// The 16-lane forms of the helpers above: sixteen two-byte characters.
WIDE_TARGET inline bool wideRowCharacters(__m256i lanes) {
    return _mm256_cmpeq_epi16_mask(_mm256_and_si256(lanes, _mm256_set1_epi16(short(0xC0FE))),
                                   _mm256_set1_epi16(short(0x80D0))) == 0xFFFF;
}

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
// NOTE: tried and not quicker: AVX-512 gathers instead of the scalar look-ups
// (1.24 against 1.12 ms over the vocabulary with the C V list), and choosing
// one of two windows as for three letters (1.06 against 1.04 ms).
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

// The smallest table entry of a word's windows, looked up block by block,
// or kRetry where the stride is not two (then the caller's byte loop reads
// the word; a real entry is a list index, far below kRetry).
constexpr uint32_t kRetry = UINT32_MAX - 1;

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
#endif

}  // namespace

// One pass: the tables are made for the length of the first syllable and
// dropped again as soon as a syllable does not fit them.
LetterWindowMatcher::LetterWindowMatcher(const std::vector<std::string>& syllables, Blocks blocks) {
    for (size_t i = 0; i < syllables.size(); ++i) {
        if (syllables[i].empty()) continue;
        SyllableCodes codes = codesOf(syllables[i]);
        if (codes.letters == 0 || (m_letters != 0 && codes.letters != m_letters)) {
            *this = LetterWindowMatcher({}, blocks);  // not usable
            return;
        }
        if (m_letters == 0) {
            m_letters = codes.letters;
            allocateTables(syllables.size());
        }
        for (int j = 0; j < m_letters; ++j) m_allowed[codes.codes[j]] |= 1u << j;
        if (m_letters <= 3) {
            if (m_direct[codes.direct] < 0)
                m_direct[codes.direct] = int32_t(i);  // a repeated syllable keeps its first index
        } else {
            m_hashed.insert(codes.packed, int(i));
        }
    }
    if (m_letters == 1) findLetterOrder();
#if defined(DICTION_WIDE_BLOCKS)
    // One letter a syllable out of order: the byte loop, as in narrow blocks.
    m_wide = m_letters <= 3 && blocks == Blocks::kWidest && processorHasWideBlocks();
    if (m_wide && m_letters == 1) m_wide = indexLetters();
    if (m_wide && m_letters == 2) makePairs();
    if (m_wide && m_letters == 3) findBeginnings();
#else
    (void)blocks;
#endif
}

// The letters а..я of a one-letter list whose first indices grow with their
// codes go into m_ordered; the few others (ь and ъ follow щ in the list of
// consonants) are looked at one by one. Too many others: no letter set.
void LetterWindowMatcher::findLetterOrder() {
    int32_t previous = -1;
    m_letterSet = true;
    for (int code = 0; code < 32; ++code) {
        const int32_t index = m_direct[size_t(code)];
        if (index < 0) continue;
        if (index > previous) {
            m_ordered |= 1u << code;
            previous = index;
        } else if (m_outOfOrderCount < kMaxOutOfOrder) {
            m_outOfOrder[m_outOfOrderCount++] = {uint32_t(code), uint32_t(index)};
        } else {
            m_letterSet = false;
        }
    }
}

void LetterWindowMatcher::makePairs() {
    constexpr uint32_t kNone = 0xFFFF;
    for (int32_t index : m_direct)
        if (index >= 0 && uint32_t(index) >= kNone) return;  // too long a list for 16 bits: no pairs
    m_pairs.resize(size_t(kPow34[3]));
    for (uint32_t first = 0; first < 34 * 34; ++first)
        for (uint32_t last = 0; last < 34; ++last) {
            const uint32_t second = first % 34 * 34 + last;
            const uint32_t smaller = std::min(uint32_t(m_direct[first]), uint32_t(m_direct[second]));
            m_pairs[first * 34 + last] = uint16_t(std::min(smaller, kNone));
        }
}

// False for a list too long for 16-bit indices.
bool LetterWindowMatcher::indexLetters() {
    for (int code = 0; code < 33; ++code) {
        const uint32_t index = uint32_t(m_direct[size_t(code)]);
        if (index != UINT32_MAX && index >= 0xFFFF) return false;
        if (code < 32) m_letterIndex[code] = uint16_t(std::min<uint32_t>(index, 0xFFFF));
        else m_yoIndex = uint16_t(std::min<uint32_t>(index, 0xFFFF));
    }
    return true;
}

void LetterWindowMatcher::findBeginnings() {
    for (int code = 0; code < 33; ++code)
        if ((m_allowed[code] & 3u) == 3u) return;  // a letter both first and second: every window
    for (int code = 0; code < 32; ++code) m_begins[code] = m_allowed[code] & 1u ? 0xFFFF : 0;
    m_yoBegins = m_allowed[32] & 1u;
    m_chooses = true;
}

void LetterWindowMatcher::allocateTables(size_t syllables) {
    if (m_letters <= 3) {
        m_direct.assign(kPow34[m_letters], -1);
        return;
    }
    // At most two thirds full: short probes, and a table a third smaller
    // than at half, which matters once it outgrows the cache.
    m_hashed.reset(syllables, 2, 3);
    m_windowMask = (uint64_t(1) << (6 * m_letters)) - 1;
}

int LetterWindowMatcher::match(std::string_view word, int below) const {
#if defined(DICTION_WIDE_BLOCKS)
    if (m_wide) {
        int index;
        matchEach(&word, 1, below, &index);
        return index;
    }
#endif
    switch (m_letters) {
    case 1: return matchDirect<1>(word, below);
    case 2: return matchDirect<2>(word, below);
    case 3: return matchDirect<3>(word, below);
    default: return matchHashed(word, below);
    }
}

void LetterWindowMatcher::matchEach(const std::string_view* words, size_t count, int below, int* out) const {
#if defined(DICTION_WIDE_BLOCKS)
    if (m_wide) {
        constexpr size_t kSlice = 256;
        uint32_t retry[kSlice];
        for (size_t first = 0; first < count; first += kSlice) {
            const std::string_view* slice = words + first;
            const size_t n = std::min(kSlice, count - first);
            auto* best = reinterpret_cast<uint32_t*>(out + first);
            const auto limit = uint32_t(below);
            size_t retries;
            switch (m_letters) {
            case 1: retries = wideLettersEach(m_letterIndex, m_yoIndex, slice, n, limit, best, retry); break;
            case 2:
                retries = m_pairs.empty() ? wideWindowsEach<2>(m_direct.data(), slice, n, limit, best, retry)
                                          : wideWindowPairsEach(m_pairs.data(), slice, n, limit, best, retry);
                break;
            default:
                retries = m_chooses ? wideWindowsChosenEach(m_direct.data(), m_begins, m_yoBegins, slice, n, limit,
                                                            best, retry)
                                    : wideWindowsEach<3>(m_direct.data(), slice, n, limit, best, retry);
                break;
            }
            for (size_t r = 0; r < retries; ++r) {
                const size_t i = retry[r];
                uint32_t found;
                switch (m_letters) {
                case 1: found = matchBytes<1>(slice[i], limit); break;
                case 2: found = matchBytes<2>(slice[i], limit); break;
                default: found = matchBytes<3>(slice[i], limit); break;
                }
                best[i] = found < limit ? found : UINT32_MAX;
            }
        }
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i) out[i] = match(words[i], below);
}

bool LetterWindowMatcher::readsInBlocks(std::string_view word) const {
#if defined(__SSE2__)
    uint32_t best = UINT32_MAX;
    if (word.size() % 2 != 0) return false;
#if defined(DICTION_WIDE_BLOCKS)
    if (m_wide) {
        switch (m_letters) {
        case 1: return wideBlocksReadable(word);
        // The step does not change which characters the blocks see.
        default: return wideBlocksReadable(word);
        }
    }
#endif
    switch (m_letters) {
    case 1: return m_letterSet && matchLetterSet(word, best);
    case 2: return matchLetterBlocks<2>(word, best);
    case 3: return matchLetterBlocks<3>(word, best);
    default: return false;
    }
#else
    (void)word;
    return false;
#endif
}

// NOTE: inlined into match: a second call per word made the further presses
// 3-5 % longer.
template <int K>
[[gnu::always_inline]] inline int LetterWindowMatcher::matchDirect(std::string_view word, int below) const {
    uint32_t best = uint32_t(below);
#if defined(__SSE2__)
    // Most words are letters only, and their letters sit at a stride of two.
    // Anything else in the word: the windows looked up so far stay looked up
    // (a minimum does not mind seeing a window twice).
    // NOTE: one letter a syllable looked up in blocks was slower than the
    // byte loop (1.57 against 1.45 ms over the vocabulary); its letter set is
    // quicker.
    bool done = false;
    if (word.size() % 2 == 0) {
        if constexpr (K == 1) done = m_letterSet && matchLetterSet(word, best);
        else done = matchLetterBlocks<K>(word, best);
    }
    if (!done) best = matchBytes<K>(word, best);
#else
    best = matchBytes<K>(word, best);
#endif
    return best < uint32_t(below) ? int(best) : -1;
}

// Branch-free on purpose: in a word vowels and consonants alternate, so a
// test of "is this window a syllable" mispredicts about every other letter.
// A missing entry is -1, which as unsigned never lowers the minimum.
template <int K>
uint32_t LetterWindowMatcher::matchBytes(std::string_view word, uint32_t best) const {
    // The last K codes, oldest first; kept apart so that no key depends on
    // the one before (a rolling key with a modulo makes a long chain).
    uint32_t codes[K];
    for (uint32_t& code : codes) code = kBreak;
    // NOTE: a plain loop over the bytes. Through forEachLetter's callback the
    // -O2 build took about twice as long over the vocabulary (measured with
    // the single-letter syllables of a first key press), and the letter's two
    // bytes decoded with tests took a third longer than the one look-up.
    const int32_t* direct = m_direct.data();
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const auto* end = p + word.size();
    // A last lone byte is never a letter, and a window ending in it matches
    // nothing, so the loop stops before it (and never reads past the word).
    while (end - p >= 2 && best > 0) {
        const uint32_t code = letter_codes::pairCode(p);
        p += code < kBreak ? 2 : 1;
        for (int j = 0; j + 1 < K; ++j) codes[j] = codes[j + 1];
        codes[K - 1] = code;
        uint32_t key = 0;
        for (int j = 0; j < K; ++j) key = key * 34 + codes[j];
        best = std::min(best, uint32_t(direct[key]));
    }
    return best;
}

#if defined(__SSE2__)
// The windows of a block of eight codes (lane j: the letters j .. j + K - 1
// in base 34, at most 34^3 - 1, so 16 bits hold it) looked up: the 9 - K
// that lie inside the block lower best.
template <int K>
inline uint32_t lookUpBlock(const int32_t* direct, __m128i codes, uint32_t best) {
    __m128i keys = codes;
    if constexpr (K >= 2) keys = _mm_add_epi16(_mm_mullo_epi16(keys, _mm_set1_epi16(34)), _mm_srli_si128(codes, 2));
    if constexpr (K >= 3) keys = _mm_add_epi16(_mm_mullo_epi16(keys, _mm_set1_epi16(34)), _mm_srli_si128(codes, 4));
    // NOTE: as scalars, one after the other; a tree of minimums was slower
    // (GCC moved it into vector registers and back).
    alignas(16) uint16_t key[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(key), keys);
    for (int j = 0; j < 9 - K; ++j) best = std::min(best, uint32_t(direct[key[j]]));
    return best;
}

// Calls onBlock(lanes) for the blocks of eight characters of a word of n
// bytes (n even) whose windows of K letters start at a step of 9 - K
// letters: the next block starts where the next window does. The last block
// of a long word is its last 16 bytes, overlapping the one before; a short
// word is one block, padded. False once a block holds a character that is
// not of the two rows (then the stride is not two); onBlock returns false to
// stop early (true is then returned).
// NOTE: tried and slower: the first and last 16 bytes of most words without
// a loop (a branch-free load of a short head), and a tree of minimums.
// NOTE: inlined into matchDirect on purpose: as a call it set up its
// constants and saved registers for every word, 10-15 % of its time.
template <int K, class OnBlock>
[[gnu::always_inline]] inline bool forEachBlock(std::string_view word, OnBlock&& onBlock) {
    constexpr size_t kStep = 2 * (9 - K);
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const size_t n = word.size();
    size_t at = 0;
    for (;;) {
        const bool last = n <= at + 16;
        if (last && n >= 16) at = n - 16;
        const __m128i lanes = n >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)) : loadShort(p, n);
        if (!rowCharacters(lanes)) return false;
        if (!onBlock(lanes) || last) return true;
        at += kStep;
    }
}

// The windows of the word looked up block by block; false, with best
// lowered by the blocks seen, where the stride is not two.
template <int K>
[[gnu::always_inline]] inline bool LetterWindowMatcher::matchLetterBlocks(std::string_view word, uint32_t& best) const {
    const int32_t* direct = m_direct.data();
    return forEachBlock<K>(word, [&](__m128i lanes) {
        best = lookUpBlock<K>(direct, rowCodes(lanes), best);
        return best > 0;
    });
}

// One letter a syllable, in a list whose letters' first indices grow with
// their codes (alphabetical, ё and a few others anywhere): the answer is the
// first index of the smallest code of the word's letters in that order, or
// of ё or one of the others if smaller, so the word's letters are gathered
// as a set, eight at a time, with no look-up per letter.
// 1 << code comes from the exponent of a float: (code + 127) << 23 is 2^code,
// which cvttps2dq turns into the integer; 2^31 is out of its range, and its
// answer for that, 0x80000000, is again 1 << 31. Other lanes (ё, kBreak,
// padding) are made 0.0f, which gives 0. False where the stride is not two.
[[gnu::always_inline]] inline bool LetterWindowMatcher::matchLetterSet(std::string_view word, uint32_t& best) const {
    __m128i set = _mm_setzero_si128(), yo = _mm_setzero_si128();
    const bool rows = forEachBlock<1>(word, [&](__m128i lanes) {
        const __m128i letters = rowLetters(lanes);
        const __m128i exponents = _mm_and_si128(_mm_add_epi16(letters, _mm_set1_epi16(127)), isPlainLetter(letters));
        const __m128i low = _mm_slli_epi32(_mm_unpacklo_epi16(exponents, _mm_setzero_si128()), 23);
        const __m128i high = _mm_slli_epi32(_mm_unpackhi_epi16(exponents, _mm_setzero_si128()), 23);
        set = _mm_or_si128(
            set, _mm_or_si128(_mm_cvttps_epi32(_mm_castsi128_ps(low)), _mm_cvttps_epi32(_mm_castsi128_ps(high))));
        yo = _mm_or_si128(yo, _mm_cmpeq_epi16(letters, _mm_set1_epi16(33)));
        return true;
    });
    if (!rows) return false;
    set = _mm_or_si128(set, _mm_shuffle_epi32(set, 0x4E));
    set = _mm_or_si128(set, _mm_shuffle_epi32(set, 0xB1));
    best = std::min(best, indexOfLetters(uint32_t(_mm_cvtsi128_si32(set)), _mm_movemask_epi8(yo) != 0));
    return true;
}
#endif

// The first index of the smallest code among a word's letters: `letters`
// has bit c for each letter а..я of code c, `yo` whether ё is there.
[[gnu::always_inline]] inline uint32_t LetterWindowMatcher::indexOfLetters(uint32_t letters, bool yo) const {
    const uint32_t ordered = letters & m_ordered;
    uint32_t index = ordered != 0 ? uint32_t(m_direct[size_t(__builtin_ctz(ordered))]) : UINT32_MAX;
    // NOTE: all slots, without a test: a letter of a word is there or not
    // at random, and as a branch this took longer than the whole set. An
    // unused slot holds the index UINT32_MAX.
    for (const OutOfOrder& other : m_outOfOrder)
        index = std::min(index, other.index | (uint32_t(letters >> other.code & 1) - 1));
    if (yo) index = std::min(index, uint32_t(m_direct[32]));
    return index;
}

// NOTE: the packed key is never reset at a break. The Shift-And state is,
// and it admits a lookup only after k letters in a row, by which time the
// letters before the break have left the key.
int LetterWindowMatcher::matchHashed(std::string_view word, int below) const {
    int best = below;
    uint32_t state = 0;
    uint64_t key = 0;
    const uint32_t full = 1u << (m_letters - 1);
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const auto* end = p + word.size();
    while (end - p >= 2 && best > 0) {
        const uint32_t code = letter_codes::pairCode(p);
        if (code == kBreak) {
            state = 0;
            ++p;
            continue;
        }
        p += 2;
        state = ((state << 1) | 1u) & m_allowed[code];
        key = ((key << 6) | uint64_t(code)) & m_windowMask;
        if (state & full) {
            const int index = m_hashed.find(key);
            if (index >= 0 && index < best) best = index;
        }
    }
    return best < below ? best : -1;
}
