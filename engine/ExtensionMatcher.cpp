#include "engine/ExtensionMatcher.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/LetterCodes.h"

ExtensionMatcher::ExtensionMatcher(const std::vector<std::string>& previous,
                                   const std::vector<std::string>& alternatives) {
    std::fill(std::begin(m_alternative), std::end(m_alternative), -1);
    if (previous.empty() || alternatives.empty() || previous.size() > kMaxPrevious ||
        alternatives.size() > kMaxAlternatives || !loadAlternatives(alternatives) || !loadPrevious(previous)) {
        m_letters = 0;
        m_previous.clear();
        return;
    }
    m_keptLetters.assign(previous.size(), 0);
}

bool ExtensionMatcher::loadAlternatives(const std::vector<std::string>& alternatives) {
    m_alternativeCount = alternatives.size();
    m_codeOf.resize(alternatives.size());
    for (size_t x = 0; x < alternatives.size(); ++x) {
        uint64_t code = 0;
        if (letter_codes::packLetters(alternatives[x], code) != 1) return false;
        m_codeOf[x] = uint8_t(code);
        if (m_alternative[code] < 0) m_alternative[code] = int32_t(x);
    }
    return true;
}

bool ExtensionMatcher::loadPrevious(const std::vector<std::string>& previous) {
    m_previousCount = previous.size();
    // A quarter full: most look-ups find their key, or the empty slot that
    // ends the search, at the first probe.
    m_previous.reset(previous.size(), 1, 4);
    for (size_t j = 0; j < previous.size(); ++j) {
        uint64_t packed = 0;
        int letters = letter_codes::packLetters(previous[j], packed);
        if (letters == 0 || letters > kMaxLetters || (m_letters != 0 && letters != m_letters)) return false;
        m_letters = letters;
        for (int i = 0; i < letters; ++i) m_allowed[(packed >> (6 * (letters - 1 - i))) & 63] |= 1u << i;
        m_previous.insert(packed, int(j));
    }
    m_windowMask = (uint64_t(1) << (6 * m_letters)) - 1;
    return true;
}

std::vector<size_t> ExtensionMatcher::alternativesInByteOrder() const {
    // Letter codes follow the byte order of the letters (ё, D1 91, is last).
    std::vector<size_t> ordered;
    for (int code = 0; code < 33; ++code)
        if (m_alternative[code] >= 0) ordered.push_back(size_t(m_alternative[code]));
    return ordered;
}

int ExtensionMatcher::match(std::string_view word) const { return Sequence(*this).match(word); }

// NOTE: the packed key is never reset at a break. The Shift-And state is, and
// it admits a look-up only after m letters in a row, by which time the letters
// before the break have left the key.
int ExtensionMatcher::Sequence::match(std::string_view word) {
    const size_t size = word.size();
    if (m_starts.size() < size + 1) {
        m_starts.resize(size + 1);
        m_snapshots.resize(size + 1);
    }
    // The longest shared prefix that ends where a letter of the previous word
    // starts: everything the scan did before that point is the same.
    const size_t limit = std::min(m_known, size);
    size_t at = 0;
    // Eight bytes at a time (on little-endian machines), then byte by byte.
    while (std::endian::native == std::endian::little && at + 8 <= limit) {
        uint64_t a, b;
        std::memcpy(&a, word.data() + at, 8);
        std::memcpy(&b, m_previous.data() + at, 8);
        if (a != b) {
            at += size_t(__builtin_ctzll(a ^ b)) / 8;  // little-endian: the first differing byte
            break;
        }
        at += 8;
    }
    while (at < limit && word[at] == m_previous[at]) ++at;
    while (at > 0 && !m_starts[at]) --at;
    // NOTE: a lead byte read as a lone byte was judged by the byte after it
    // (not a trail byte, or the end of the word), which lies past the shared
    // prefix: the scan is taken up before it.
    if (at > 0 && m_starts[at - 1] && (static_cast<unsigned char>(m_previous[at - 1]) & 0xFE) == 0xD0) --at;
    Snapshot scan = at == 0 ? Snapshot{0, 0, UINT32_MAX} : m_snapshots[at];
    m_previous = word;
    m_starts[0] = 1;
    const ExtensionMatcher& m = m_matcher;
    const uint32_t full = 1u << (m.m_letters - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    while (at < size && scan.best > 0) {
        m_starts[at] = 1;
        m_snapshots[at] = scan;
        const unsigned code = at + 1 < size ? letter_codes::pairCode(bytes + at) : letter_codes::kNoLetter;
        if (code == letter_codes::kNoLetter) {
            scan.state = 0;
            ++at;
            continue;
        }
        if ((scan.state & full) && m.m_alternative[code] >= 0) {
            int j = m.m_previous.find(scan.key);
            if (j >= 0 && (m.m_keptLetters[size_t(j)] >> code & 1))
                scan.best = std::min(scan.best, uint32_t(m.m_alternative[code]) << kPreviousBits | uint32_t(j));
        }
        scan.state = ((scan.state << 1) | 1u) & m.m_allowed[code];
        scan.key = ((scan.key << 6) | uint64_t(code)) & m.m_windowMask;
        m_starts[at + 1] = 0;
        at += 2;
    }
    m_starts[at] = 1;
    m_snapshots[at] = scan;
    m_known = at;
    return scan.best == UINT32_MAX ? -1 : int(scan.best);
}
