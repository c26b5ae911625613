#include "engine/LetterWindowMatcher.h"

#include <algorithm>
#include <array>

#include "engine/LetterCodes.h"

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

}  // namespace

// One pass: the tables are made for the length of the first syllable and
// dropped again as soon as a syllable does not fit them.
LetterWindowMatcher::LetterWindowMatcher(const std::vector<std::string>& syllables) {
    for (size_t i = 0; i < syllables.size(); ++i) {
        if (syllables[i].empty()) continue;
        SyllableCodes codes = codesOf(syllables[i]);
        if (codes.letters == 0 || (m_letters != 0 && codes.letters != m_letters)) {
            *this = LetterWindowMatcher({});  // not usable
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
    switch (m_letters) {
    case 1: return matchDirect<1>(word, below);
    case 2: return matchDirect<2>(word, below);
    case 3: return matchDirect<3>(word, below);
    default: return matchHashed(word, below);
    }
}

// Branch-free on purpose: in a word vowels and consonants alternate, so a
// test of "is this window a syllable" mispredicts about every other letter.
// A missing entry is -1, which as unsigned never lowers the minimum.
template <int K>
int LetterWindowMatcher::matchDirect(std::string_view word, int below) const {
    uint32_t best = uint32_t(below);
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
    return best < uint32_t(below) ? int(best) : -1;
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
