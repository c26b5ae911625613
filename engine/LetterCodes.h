// The 33 lower-case Russian letters read straight from UTF-8: small codes
// (0..32) for the matchers that slide letter windows over words, the filters'
// byte form and the seam checks of the syllable extension.
//
// Every letter is two bytes, a lead of D0 or D1 and a trail byte: а..п are
// D0 B0..BF, р..я are D1 80..8F, ё is D1 91. The other two-byte characters of
// those two rows (upper case, other Cyrillic) have no code.
//
// NOTE: a window of codes equals a byte substring search only because UTF-8
// is self-synchronising: a syllable begins with a lead byte, which can never
// be the second byte of a letter, so every occurrence of a syllable lines up
// with the letters decoded from the left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace letter_codes {

// Whether lead, trail is a two-byte character of the D0/D1 rows.
constexpr bool isRowCharacter(unsigned char lead, unsigned char trail) {
    return (lead & 0xFE) == 0xD0 && (trail & 0xC0) == 0x80;
}

// The 7 bits (0..127) that tell the characters of the D0/D1 rows apart.
constexpr unsigned rowIndex(unsigned char lead, unsigned char trail) {
    return unsigned(lead & 1) << 6 | unsigned(trail & 0x3F);
}

// The two bytes of the row character with index i (the inverse of rowIndex).
constexpr std::array<char, 2> rowCharacter(unsigned i) { return {char(0xD0 | (i >> 6 & 1)), char(0x80 | (i & 0x3F))}; }

// Letter codes by row index, -1 for the row characters that are not letters.
constexpr std::array<int8_t, 128> makeCodes() {
    std::array<int8_t, 128> codes{};
    for (int8_t& code : codes) code = -1;
    for (int i = 0; i < 16; ++i) {
        codes[rowIndex(0xD0, 0xB0 + i)] = int8_t(i);
        codes[rowIndex(0xD1, 0x80 + i)] = int8_t(16 + i);
    }
    codes[rowIndex(0xD1, 0x91)] = 32;
    return codes;
}
inline constexpr std::array<int8_t, 128> kCodes = makeCodes();

// The row index of each letter code.
constexpr std::array<uint8_t, 33> makeIndices() {
    std::array<uint8_t, 33> indices{};
    for (unsigned i = 0; i < 128; ++i)
        if (kCodes[i] >= 0) indices[size_t(kCodes[i])] = uint8_t(i);
    return indices;
}
inline constexpr std::array<uint8_t, 33> kIndices = makeIndices();

// The letter codes of byte pairs, indexed by b0 | b1 << 8: the code of the
// letter whose two bytes are b0, b1, or kNoLetter. One look-up instead of
// codeOf's tests, for the matchers' scans, where it also tells the step (two
// bytes after a letter, one after anything else). 64 KB, of which a scan over
// Russian words touches a few dozen cache lines.
// NOTE: built from the 33 letters, not by testing all 65,536 pairs: that loop
// went past clang's limit of steps for a constant expression.
inline constexpr uint8_t kNoLetter = 33;
constexpr std::array<uint8_t, 65536> makePairCodes() {
    std::array<uint8_t, 65536> codes{};
    for (uint8_t& code : codes) code = kNoLetter;
    for (unsigned i = 0; i < 128; ++i)
        if (kCodes[i] >= 0) {
            const std::array<char, 2> bytes = rowCharacter(i);
            codes[unsigned(uint8_t(bytes[0])) | unsigned(uint8_t(bytes[1])) << 8] = uint8_t(kCodes[i]);
        }
    return codes;
}
inline constexpr std::array<uint8_t, 65536> kPairCodes = makePairCodes();

// The code of the letter whose two bytes start at p (both must be readable),
// or kNoLetter.
inline unsigned pairCode(const unsigned char* p) { return kPairCodes[unsigned(p[0]) | unsigned(p[1]) << 8]; }

// Code of the letter lead, trail, or -1. NOTE: words mix D0 and D1 letters
// at random, so the test is written to become a select, not a branch that
// is mispredicted half the time.
inline int codeOf(unsigned char lead, unsigned char trail) {
    const int code = kCodes[rowIndex(lead, trail)];
    return isRowCharacter(lead, trail) ? code : -1;
}

// Code of the letter whose two bytes start at p, or -1.
inline int codeAt(const unsigned char* p, const unsigned char* end) {
    if (p + 1 >= end) return -1;
    return codeOf(p[0], p[1]);
}

// Appends the two bytes of the letter with code 0..32.
inline void appendLetter(std::string& out, int code) {
    const std::array<char, 2> bytes = rowCharacter(kIndices[size_t(code)]);
    out.append(bytes.data(), 2);
}

// Calls onLetter(code) for every letter of text and onLetter(-1) for every
// other byte, until it returns false.
template <class OnLetter>
inline void forEachLetter(std::string_view text, OnLetter&& onLetter) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        int code = codeAt(p, end);
        if (!onLetter(code)) return;
        p += code >= 0 ? 2 : 1;
    }
}

// The number of letters of a text made only of the 33 letters, with their
// codes packed six bits each into `packed` (up to ten letters); 0 for any
// other text, and for the empty one.
inline int packLetters(std::string_view text, uint64_t& packed) {
    packed = 0;
    if (text.size() % 2 != 0 || text.size() > 20) return 0;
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
