// Small codes (0..32) of the 33 lower-case Russian letters read straight
// from UTF-8, shared by the matchers that slide letter windows over words.
//
// NOTE: a window of codes equals a byte substring search only because UTF-8
// is self-synchronising: a syllable begins with a lead byte, which can never
// be the second byte of a letter, so every occurrence of a syllable lines up
// with the letters decoded from the left.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace letter_codes {

// Letter codes by ((lead & 1) << 6) | (trail & 0x3F) for the lead bytes D0
// and D1: а..п are D0 B0..BF, р..я are D1 80..8F, ё is D1 91.
constexpr std::array<int8_t, 128> makeCodes()
{
    std::array<int8_t, 128> codes{};
    for (int8_t& code : codes)
        code = -1;
    for (int i = 0; i < 16; ++i) {
        codes[0x30 + i] = int8_t(i);
        codes[64 + i] = int8_t(16 + i);
    }
    codes[64 + 0x11] = 32;
    return codes;
}
inline constexpr std::array<int8_t, 128> kCodes = makeCodes();

// Code of the letter whose two bytes start at p, or -1.
inline int codeAt(const unsigned char* p, const unsigned char* end)
{
    if ((p[0] & 0xFE) != 0xD0 || p + 1 >= end || (p[1] & 0xC0) != 0x80)
        return -1;
    return kCodes[((p[0] & 1) << 6) | (p[1] & 0x3F)];
}

// Calls onLetter(code) for every letter of text and onLetter(-1) for every
// other byte, until it returns false.
template <class OnLetter>
inline void forEachLetter(std::string_view text, OnLetter&& onLetter)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        int code = codeAt(p, end);
        if (!onLetter(code))
            return;
        p += code >= 0 ? 2 : 1;
    }
}

// The number of letters of a text made only of the 33 letters, with their
// codes packed six bits each into `packed` (up to ten letters); 0 for any
// other text, and for the empty one.
inline int packLetters(std::string_view text, uint64_t& packed)
{
    packed = 0;
    if (text.size() % 2 != 0 || text.size() > 20)
        return 0;
    int letters = 0;
    bool ok = true;
    forEachLetter(text, [&](int code) {
        ok = code >= 0;
        if (ok) {
            packed = (packed << 6) | uint64_t(code);
            ++letters;
        }
        return ok;
    });
    return ok ? letters : 0;
}

}  // namespace letter_codes
