#include "engine/LetterWindowMatcher.h"

// Sections:
//   1. Syllables    a syllable's letter codes
//   2. 16-byte lanes  eight characters to letter codes (SSE2)
//   3. Building     the tables, and those of the wide blocks
//   4. Matching     match and matchEach: the wide blocks where they run,
//                   else the 16-byte blocks, else the byte loop
//   5. Byte loop, 16-byte blocks, letter set, hashed windows
//
// The wide blocks are in LetterWindowMatcherWide.cpp.

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ProcessorFeatures.h"
#include "engine/LetterCodes.h"
#include "engine/LetterWindowMatcherWide.h"

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
#include <emmintrin.h>
#endif

namespace {

// Direct tables index a window by its codes in base 34; code 33 stands for
// any byte outside the letters, so a window across a break finds nothing.
constexpr uint32_t kBreak = letter_codes::kNoLetter;
constexpr uint32_t kPow34[] = {1, 34, 34 * 34, 34 * 34 * 34};

using letter_codes::forEachLetter;
using letter_windows::kPadding;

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

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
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
    m_wide = m_letters <= 3 && blocks == Blocks::kWidest && wideBlocksRun(WideBlocks::kAvx512bwVlBmi2);
    if (m_wide && m_letters == 1) m_wide = indexLetters();
    if (m_wide && m_letters == 2) makePairs();
    if (m_wide && m_letters == 3) findBeginnings();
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

bool LetterWindowMatcher::wideBlocksAvailable() { return wideBlocksRun(WideBlocks::kAvx512bwVlBmi2); }

bool LetterWindowMatcher::sixteenByteBlocksBuilt() {
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    return true;
#else
    return false;
#endif
}

int LetterWindowMatcher::match(std::string_view word, int below) const {
    if (m_wide) {
        int index;
        matchEach(&word, 1, below, &index);
        return index;
    }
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
        matchEachWide(words, count, uint32_t(below), reinterpret_cast<uint32_t*>(out));
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i) out[i] = match(words[i], below);
}

#if defined(DICTION_WIDE_BLOCKS)
// The words go to the wide blocks in slices; the few they cannot read come
// back and go through the byte loop. A miss is UINT32_MAX, -1 as an int.
void LetterWindowMatcher::matchEachWide(const std::string_view* words, size_t count, uint32_t below,
                                        uint32_t* out) const {
    letter_windows::wide::Tables tables;
    tables.letters = m_letters;
    tables.direct = m_direct.data();
    tables.pairs = m_pairs.empty() ? nullptr : m_pairs.data();
    tables.begins = m_chooses ? m_begins : nullptr;
    tables.yoBegins = m_yoBegins;
    tables.letterIndex = m_letterIndex;
    tables.yoIndex = m_yoIndex;
    constexpr size_t kSlice = 256;
    uint32_t retry[kSlice];
    for (size_t first = 0; first < count; first += kSlice) {
        const std::string_view* slice = words + first;
        uint32_t* best = out + first;
        const size_t retries =
            letter_windows::wide::matchEach(tables, slice, std::min(kSlice, count - first), below, best, retry);
        for (size_t r = 0; r < retries; ++r) {
            const size_t i = retry[r];
            uint32_t found;
            switch (m_letters) {
            case 1: found = matchBytes<1>(slice[i], below); break;
            case 2: found = matchBytes<2>(slice[i], below); break;
            default: found = matchBytes<3>(slice[i], below); break;
            }
            best[i] = found < below ? found : UINT32_MAX;
        }
    }
}
#endif

bool LetterWindowMatcher::readsInBlocks(std::string_view word) const {
#if defined(DICTION_WIDE_BLOCKS)
    // The step of the blocks does not change which characters they see.
    if (m_wide) return letter_windows::wide::readsInBlocks(word);
#endif
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    uint32_t best = UINT32_MAX;
    if (word.size() % 2 != 0) return false;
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

// NOTE: inlined into match: a second call per word costs about as much as
// the look-ups of a short word.
template <int K>
[[gnu::always_inline]] inline int LetterWindowMatcher::matchDirect(std::string_view word, int below) const {
    uint32_t best = uint32_t(below);
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    // Most words are letters only, and their letters sit at a stride of two.
    // Anything else in the word: the windows looked up so far stay looked up
    // (a minimum does not mind seeing a window twice).
    // NOTE: one letter a syllable is not looked up in blocks (that was
    // slower than the byte loop) but gathered as a letter set.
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
    // NOTE: a plain loop over the bytes with one table look-up a letter:
    // forEachLetter's callback, or decoding the two bytes with tests, keeps
    // the compiler from making this loop tight.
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

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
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
// NOTE: inlined into matchDirect on purpose: as a call it would set up its
// constants and save registers for every word.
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
