#include "engine/CacheText.h"

#include <algorithm>
#include <cstring>

#include "base/ProcessorFeatures.h"

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
#include <emmintrin.h>
#endif

#include "engine/LargePages.h"

namespace {

// Per byte lane of x, the high bit set where the byte is below 0x20, '"' or
// '\\' (exact as a yes or no: a borrow only spills above a lane that hits).
template <class Word>
inline Word escapeLanes(Word x) {
    constexpr Word ones = Word(0x0101010101010101ull), highs = Word(0x8080808080808080ull);
    const Word control = Word(x - ones * 0x20) & ~x;
    const Word q = x ^ Word(ones * '"'), b = x ^ Word(ones * '\\');
    const Word quote = Word(q - ones) & ~q, backslash = Word(b - ones) & ~b;
    return (control | quote | backslash) & highs;
}

template <class Word>
inline Word moveWord(char* to, const char* from) {
    Word x;
    std::memcpy(&x, from, sizeof x);
    std::memcpy(to, &x, sizeof x);
    return escapeLanes(x);
}

// Copies the text to `to` and says whether it needed no escape. Whole words
// are moved, the last one overlapping the one before, so there is no byte
// loop and no library call. `to` may be written past the text's end by up to
// 7 bytes (the callers keep that room).
inline bool copyPlain(char* to, const char* from, size_t n) {
    if (n >= 8) {
        uint64_t lanes = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) lanes |= moveWord<uint64_t>(to + i, from + i);
        if (i < n) lanes |= moveWord<uint64_t>(to + n - 8, from + n - 8);
        return lanes == 0;
    }
    if (n >= 4) return (moveWord<uint32_t>(to, from) | moveWord<uint32_t>(to + n - 4, from + n - 4)) == 0;
    if (n >= 2) return (moveWord<uint16_t>(to, from) | moveWord<uint16_t>(to + n - 2, from + n - 2)) == 0;
    if (n == 1) return moveWord<uint8_t>(to, from) == 0;
    return true;
}

// Whether no byte of the text needs an escape: one pass over a whole buffer,
// so that the texts in it can then be copied without a check each.
bool plainText(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size(), i = 0;
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1f);
    __m128i bad = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // x <= 0x1f unsigned exactly where min(x, 0x1f) is x.
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_min_epu8(x, control), x));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)));
    }
    if (_mm_movemask_epi8(bad) != 0) return false;
#endif
    uint64_t lanes = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, p + i, 8);
        lanes |= escapeLanes(x);
    }
    for (; i < n; ++i) lanes |= escapeLanes(uint8_t(p[i]));
    return lanes == 0;
}

// Copies n bytes as 16-byte blocks; `from` must have readable bytes up to
// the next multiple of 16 past n, and `to` room for them.
inline void copyBlocks(char* to, const char* from, size_t n) {
    for (size_t k = 0; k < n; k += 16) std::memcpy(to + k, from + k, 16);
}

// What RapidJSON writes after the backslash for a byte that needs it; 'u'
// stands for "u00" and two upper-case hex digits.
char escapeOf(unsigned char c) {
    switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return c < 0x20 ? 'u' : 0;
    }
}

}  // namespace

CacheText::~CacheText() { freeLarge(m_data, m_capacity); }

void CacheText::reserve(size_t bytes) {
    if (bytes > m_capacity) grow(bytes - m_size);
}

void CacheText::grow(size_t bytes) {
    const size_t capacity = std::max(m_size + bytes, m_capacity + m_capacity / 2);
    char* data = static_cast<char*>(allocateLarge(capacity));
    if (m_size) std::memcpy(data, m_data, m_size);
    freeLarge(m_data, m_capacity);
    m_data = data;
    m_capacity = capacity;
}

void CacheText::raw(std::string_view text) {
    ensure(text.size());
    std::memcpy(m_data + m_size, text.data(), text.size());
    m_size += text.size();
}

void CacheText::string(std::string_view text) {
    ensure(text.size() + kSpare);
    char* p = m_data + m_size;
    *p = '"';
    if (!copyPlain(p + 1, text.data(), text.size())) {
        escaped(text);
        return;
    }
    p[1 + text.size()] = '"';
    m_size += text.size() + 2;
}

void CacheText::pair(std::string_view w, std::string_view p, bool first) {
    const size_t n = w.size(), m = p.size();
    ensure(n + m + 18 + kSpare);
    char* at = m_data + m_size;
    // ',{"w":"' then the word, '","p":"', the syllable and '"}'.
    std::memcpy(at, ",{\"w\":\"", 8);
    at += first ? 0 : 1;
    if (first) std::memcpy(at, "{\"w\":\"", 6);
    char* word = at + 6;
    char* syllable = word + n + 7;
    const bool plainWord = copyPlain(word, w.data(), n);
    std::memcpy(word + n, "\",\"p\":\"", 7);
    if (plainWord && copyPlain(syllable, p.data(), m)) {
        std::memcpy(syllable + m, "\"}", 2);
        m_size = size_t(syllable + m + 2 - m_data);
        return;
    }
    m_size = size_t(at - m_data);
    raw("{\"w\":");
    string(w);
    raw(",\"p\":");
    string(p);
    raw('}');
}

void CacheText::escaped(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    ensure(text.size() * 6 + 2);
    char* p = m_data + m_size;
    *p++ = '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const char escape = escapeOf(c);
        if (!escape) {
            *p++ = ch;
            continue;
        }
        *p++ = '\\';
        *p++ = escape;
        if (escape == 'u') {
            *p++ = '0';
            *p++ = '0';
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 15];
        }
    }
    *p++ = '"';
    m_size = size_t(p - m_data);
}

template <class List>
void CacheText::appendList(const List& list, size_t textBytes) {
    // Room for every text without escapes, so the loop writes through a
    // local pointer: a store through a char pointer may alias the members,
    // which would otherwise be reloaded after every byte copied.
    ensure(textBytes + 3 * list.size() + 2 + kSpare);
    char* p = m_data + m_size;
    *p++ = '[';
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string_view text = list[i];
        if (i > 0) *p++ = ',';
        *p = '"';
        if (!copyPlain(p + 1, text.data(), text.size())) {
            m_size = size_t(p - m_data);
            // The escaped form may be longer; room for the rest again.
            escaped(text);
            ensure(textBytes + 3 * (list.size() - i) + 2 + kSpare);
            p = m_data + m_size;
            continue;
        }
        p[1 + text.size()] = '"';
        p += text.size() + 2;
    }
    *p++ = ']';
    m_size = size_t(p - m_data);
}

void CacheText::list(const SyllableList& texts) {
    if (texts.empty() || !plainText(texts.text())) {
        appendList(texts, texts.bytes());
        return;
    }
    // NOTE: the fifth press of five wildcards writes some 720,000 syllables;
    // with the buffer known to need no escape, each is one block copy (a
    // text of up to 16 bytes, and its list keeps 16 readable bytes after
    // its last text) and its quotes.
    ensure(texts.bytes() + 3 * texts.size() + 2 + kBlockSpare);
    char* p = m_data + m_size;
    *p++ = '[';
    for (const std::string_view text : texts) {
        *p = '"';
        if (text.size() <= 16) std::memcpy(p + 1, text.data(), 16);
        else std::memcpy(p + 1, text.data(), text.size());
        p[1 + text.size()] = '"';
        p[2 + text.size()] = ',';
        p += text.size() + 3;
    }
    p[-1] = ']';
    m_size = size_t(p - m_data);
}

void CacheText::list(const std::vector<std::string>& texts) {
    size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    appendList(texts, bytes);
}

void CacheText::number(int64_t value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = '-';
    raw(std::string_view(p, size_t(end - p)));
}

void appendWordPairs(CacheText& out, const WordList& words) {
    // Room for every pair as it usually is (no escapes), so the loop does not
    // grow the buffer on the way.
    size_t bytes = 2;
    for (const WordView pair : words) bytes += pair.word.size() + pair.syllable.size() + 18;
    if (!words.empty() && plainText(words.text()) && plainText(words.syllables().text())) {
        out.plainPairs(words, bytes);
        return;
    }
    out.reserve(out.view().size() + bytes + CacheText::kSpare);
    out.raw('[');
    bool first = true;
    for (const WordView pair : words) {
        out.pair(pair.word, pair.syllable, first);
        first = false;
    }
    out.raw(']');
}

void CacheText::plainPairs(const WordList& words, size_t bytes) {
    ensure(bytes + kBlockSpare);
    const std::string_view text = words.text();
    const char* const textEnd = text.data() + text.size();
    // Every pair is written with the comma before it; the first one's lands
    // where the '[' goes, which is written after.
    char* const open = m_data + m_size;
    char* p = open;
    for (const WordView pair : words) {
        const size_t n = pair.word.size(), m = pair.syllable.size();
        // ',{"w":"' then the word, '","p":"', the syllable and '"}'.
        std::memcpy(p, ",{\"w\":\"", 8);
        char* word = p + 7;
        // A word is copied in blocks where the text goes on far enough
        // after it (all but the last few words of the buffer).
        if (pair.word.data() + ((n + 15) & ~size_t(15)) <= textEnd) copyBlocks(word, pair.word.data(), n);
        else std::memcpy(word, pair.word.data(), n);
        std::memcpy(word + n, "\",\"p\":\"", 8);
        char* syllable = word + n + 7;
        if (m <= 16) std::memcpy(syllable, pair.syllable.data(), 16);
        else std::memcpy(syllable, pair.syllable.data(), m);
        std::memcpy(syllable + m, "\"}", 2);
        p = syllable + m + 2;
    }
    if (p == open) *p++ = '[';
    *open = '[';
    *p++ = ']';
    m_size = size_t(p - m_data);
}

void appendCacheFile(CacheText& out, const WordsData& result, int32_t timeStamp) {
    size_t bytes = 100 + result.name.size() + result.fullPatterns.bytes() + result.fullPatterns.size() * 3;
    for (const std::string& syllable : result.activePatterns) bytes += syllable.size() + 3;
    out.reserve(out.view().size() + bytes);
    out.raw("{\"pathToPatterns\":");
    out.string(result.name);
    out.raw(",\"timeStamp\":");
    out.number(timeStamp);
    out.raw(",\"activePatterns\":");
    out.list(result.activePatterns);
    out.raw(",\"fullPatterns\":");
    out.list(result.fullPatterns);
    out.raw(",\"words\":");
    appendWordPairs(out, result.words);
    out.raw('}');
}
