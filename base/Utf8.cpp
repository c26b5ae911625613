#include "base/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/ProcessorFeatures.h"

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
#include <emmintrin.h>
#endif
#if defined(DICTION_WIDE_BLOCKS)
#include <immintrin.h>
#endif

const std::u32string LOWER_LETTERS = U"оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё";
const std::u32string UPPER_LETTERS = U"ОЕАИНТСРВЛКМДПУЯЫЬГЗБЧЙХЖШЮЦЩЭФЪЁ";

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Capitals of U+0400..U+04FF, derived from the two tables. The tables scan
// in frequency order; a direct lookup gives the same answer in one step.
struct CyrillicUpper {
    std::array<char32_t, 256> map{};
    CyrillicUpper() {
        for (size_t i = 0; i < map.size(); ++i) map[i] = char32_t(0x400 + i);
        for (size_t i = 0; i < LOWER_LETTERS.size(); ++i) map[LOWER_LETTERS[i] - 0x400] = UPPER_LETTERS[i];
    }
    char32_t operator()(char32_t c) const { return (c >= 0x400 && c < 0x500) ? map[c - 0x400] : c; }
};

const CyrillicUpper& cyrillicUpper() {
    static const CyrillicUpper upper;
    return upper;
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one code point at text[i]; advances i past it (one byte on error).
char32_t decodeAt(std::string_view text, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int length = sequenceLength(lead);
    if (length == 0 || i + length > text.size()) {
        ++i;
        return length == 1 ? lead : kReplacement;
    }
    if (length == 1) {
        ++i;
        return lead;
    }
    char32_t cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

}  // namespace

std::u32string utf8ToU32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(decodeAt(text, i));
    return out;
}

std::string u32ToUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u32string u32ToUpper(const std::u32string& text, bool firstLetterOnly) {
    std::u32string out = text;
    const CyrillicUpper& upper = cyrillicUpper();
    size_t count = firstLetterOnly ? std::min<size_t>(1, out.size()) : out.size();
    for (size_t i = 0; i < count; ++i) out[i] = upper(out[i]);
    return out;
}

std::string utf8ToUpper(const std::string& text, bool firstLetterOnly) {
    if (text.empty()) return {};
    return u32ToUtf8(u32ToUpper(utf8ToU32(text), firstLetterOnly));
}

std::u32string u32ToLowerAscii(const std::u32string& text) {
    std::u32string out = text;
    for (char32_t& c : out)
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    return out;
}

std::string utf8ToLowerAscii(const std::string& text) { return u32ToUtf8(u32ToLowerAscii(utf8ToU32(text))); }

std::u32string utf8ToUpperU32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    utf8ToUpperU32(text, out);
    return out;
}

// NOTE: the filters convert every word of a result, so ASCII and the two-byte
// Cyrillic row (U+0400..U+04FF) take a short path; everything else goes
// through the full decoder.
void utf8ToUpperU32(std::string_view text, std::u32string& out) {
    const CyrillicUpper& upper = cyrillicUpper();
    out.resize(text.size());
    char32_t* to = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = p[i];
        if (lead < 0x80) {
            *to++ = lead;
            ++i;
        } else if ((lead & 0xFC) == 0xD0 && i + 1 < text.size() && (p[i + 1] & 0xC0) == 0x80) {
            *to++ = upper.map[((lead & 0x03) << 6) | (p[i + 1] & 0x3F)];
            i += 2;
        } else {
            *to++ = upper(decodeAt(text, i));
        }
    }
    out.resize(size_t(to - out.data()));
}

namespace {

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
// Skips the 16-byte blocks from p on that hold only ASCII and whole letters
// of the D0/D1 rows: every continuation byte right after a lead, every lead
// right before one, no other byte above 0x7F. A letter may straddle two
// blocks (the lead's bit is carried), so every block is a fixed step and the
// loads do not wait for each other. Returns where the checked text ends, at
// the start of a character: a block that is something else, or the tail.
const unsigned char* skipPlainBlocks(const unsigned char* p, const unsigned char* end) {
    unsigned carry = 0;  // the previous block ended with a lead
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned high = unsigned(_mm_movemask_epi8(bytes));
        const unsigned leads = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xD0)))));
        const unsigned trails = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8(char(0xC0))), _mm_set1_epi8(char(0x80)))));
        if (trails != (((leads << 1) | carry) & 0xFFFF) || high != (leads | trails)) break;
        carry = leads >> 15;
        p += 16;
    }
    return p - carry;  // back to a lead whose continuation is not checked yet
}
#endif

#if defined(DICTION_WIDE_BLOCKS)
// The same, 64 bytes a block with AVX-512 compares into bit masks, where the
// processor has them.
__attribute__((target("avx512f,avx512bw"))) const unsigned char* skipPlainWideBlocks(const unsigned char* p,
                                                                                     const unsigned char* end) {
    uint64_t carry = 0;
    while (end - p >= 64) {
        const __m512i bytes = _mm512_loadu_si512(p);
        const uint64_t high = _mm512_movepi8_mask(bytes);
        const uint64_t leads =
            _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(char(0xFE))), _mm512_set1_epi8(char(0xD0)));
        const uint64_t trails =
            _mm512_cmpeq_epi8_mask(_mm512_and_si512(bytes, _mm512_set1_epi8(char(0xC0))), _mm512_set1_epi8(char(0x80)));
        if (trails != ((leads << 1) | carry) || high != (leads | trails)) break;
        carry = leads >> 63;
        p += 64;
    }
    return p - carry;
}
#endif

}  // namespace

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
        // A whole vocabulary (its words and line ends) goes sixteen bytes a
        // step. NOTE: not a word or a line: for a text of a few blocks the
        // steps below were quicker (measured over the vocabulary's lines).
        if (end - p >= 64) {
#if defined(DICTION_WIDE_BLOCKS)
            p = wideBlocksRun(WideBlocks::kAvx512bw) ? skipPlainWideBlocks(p, end) : skipPlainBlocks(p, end);
#else
            p = skipPlainBlocks(p, end);
#endif
            if (p == end) break;
        }
#endif
        // NOTE: nearly every text is lower-case Russian: runs of letters of
        // the D0/D1 rows (a lead, then a continuation byte) are checked four,
        // two or one at a time; a word of six letters then takes two steps
        // instead of a step per letter after the first four.
        if (std::endian::native == std::endian::little) {
            if (end - p >= 8) {
                uint64_t x;
                std::memcpy(&x, p, 8);
                if ((x & 0xC0FEC0FEC0FEC0FEull) == 0x80D080D080D080D0ull) {
                    p += 8;
                    continue;
                }
            }
            if (end - p >= 4) {
                uint32_t x;
                std::memcpy(&x, p, 4);
                if ((x & 0xC0FEC0FEu) == 0x80D080D0u) {
                    p += 4;
                    continue;
                }
            }
        }
        if (end - p >= 2 && (p[0] & 0xFE) == 0xD0 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            continue;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;        // overlong
            else if (c == 0xED) high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;        // overlong
            else if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        if (size_t(end - p) < length || p[1] < low || p[1] > high) return false;
        for (size_t i = 2; i < length; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += length;
    }
    return true;
}
