#include "engine/CacheText.h"

#include <algorithm>
#include <cstring>

#include "engine/LargePages.h"

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Whether one of the eight bytes is below 0x20, '"' or '\\' (exact as a yes
// or no: the borrow of the subtractions only spills above a byte that hits).
inline bool wordNeedsEscape(uint64_t x)
{
    const uint64_t control = (x - kOnes * 0x20) & ~x;
    const uint64_t q = x ^ (kOnes * '"'), b = x ^ (kOnes * '\\');
    const uint64_t quote = (q - kOnes) & ~q, backslash = (b - kOnes) & ~b;
    return ((control | quote | backslash) & kHighs) != 0;
}

bool needsEscape(std::string_view text)
{
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (wordNeedsEscape(x))
            return true;
    }
    if (i == n)
        return false;
    uint64_t x = kOnes * ' ';  // padding that needs no escape
    std::memcpy(&x, p + i, n - i);
    return wordNeedsEscape(x);
}

// What RapidJSON writes after the backslash for a byte that needs it; 'u'
// stands for "u00" and two upper-case hex digits.
char escapeOf(unsigned char c)
{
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

template <class List>
void appendList(CacheText& out, const List& list)
{
    out.raw('[');
    bool first = true;
    for (std::string_view item : list) {
        if (!first)
            out.raw(',');
        first = false;
        out.string(item);
    }
    out.raw(']');
}

}  // namespace

CacheText::~CacheText()
{
    freeLarge(m_data, m_capacity);
}

void CacheText::reserve(size_t bytes)
{
    if (bytes > m_capacity)
        grow(bytes - m_size);
}

void CacheText::grow(size_t bytes)
{
    const size_t capacity = std::max(m_size + bytes, m_capacity + m_capacity / 2);
    char* data = static_cast<char*>(allocateLarge(capacity));
    if (m_size)
        std::memcpy(data, m_data, m_size);
    freeLarge(m_data, m_capacity);
    m_data = data;
    m_capacity = capacity;
}

void CacheText::raw(std::string_view text)
{
    ensure(text.size());
    std::memcpy(m_data + m_size, text.data(), text.size());
    m_size += text.size();
}

void CacheText::string(std::string_view text)
{
    if (needsEscape(text)) {
        escaped(text);
        return;
    }
    ensure(text.size() + 2);
    char* p = m_data + m_size;
    *p++ = '"';
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '"';
    m_size += text.size() + 2;
}

void CacheText::escaped(std::string_view text)
{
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

void CacheText::number(int64_t value)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    raw(std::string_view(p, size_t(end - p)));
}

void appendWordPairs(CacheText& out, const std::vector<WordPair>& words)
{
    // Room for every pair as it usually is (no escapes), so the loop does not
    // grow the buffer on the way.
    size_t bytes = 2;
    for (const WordPair& pair : words)
        bytes += pair.first.size() + pair.second.size() + 18;
    out.reserve(out.view().size() + bytes);
    out.raw('[');
    for (size_t i = 0; i < words.size(); ++i) {
        out.raw(i == 0 ? std::string_view("{\"w\":") : std::string_view(",{\"w\":"));
        out.string(words[i].first);
        out.raw(",\"p\":");
        out.string(words[i].second);
        out.raw('}');
    }
    out.raw(']');
}

void appendCacheFile(CacheText& out, const WordsData& result, int32_t timeStamp)
{
    size_t bytes = 100 + result.name.size() + result.fullPatterns.bytes() + result.fullPatterns.size() * 3;
    for (const std::string& syllable : result.activePatterns)
        bytes += syllable.size() + 3;
    out.reserve(out.view().size() + bytes);
    out.raw("{\"pathToPatterns\":");
    out.string(result.name);
    out.raw(",\"timeStamp\":");
    out.number(timeStamp);
    out.raw(",\"activePatterns\":");
    appendList(out, result.activePatterns);
    out.raw(",\"fullPatterns\":");
    appendList(out, result.fullPatterns);
    out.raw(",\"words\":");
    appendWordPairs(out, result.words);
    out.raw('}');
}
