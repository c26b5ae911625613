#include "engine/ExtensionMatcher.h"

#include <algorithm>

#include "engine/LetterCodes.h"

ExtensionMatcher::ExtensionMatcher(const std::vector<std::string>& previous,
                                   const std::vector<std::string>& alternatives)
{
    std::fill(std::begin(m_alternative), std::end(m_alternative), -1);
    if (previous.empty() || alternatives.empty() || previous.size() > kMaxPrevious ||
        alternatives.size() > kMaxAlternatives || !loadAlternatives(alternatives) || !loadPrevious(previous)) {
        m_letters = 0;
        m_previous.clear();
        return;
    }
    m_keptLetters.assign(previous.size(), 0);
}

bool ExtensionMatcher::loadAlternatives(const std::vector<std::string>& alternatives)
{
    m_alternativeCount = alternatives.size();
    m_codeOf.resize(alternatives.size());
    for (size_t x = 0; x < alternatives.size(); ++x) {
        uint64_t code = 0;
        if (letter_codes::packLetters(alternatives[x], code) != 1)
            return false;
        m_codeOf[x] = uint8_t(code);
        if (m_alternative[code] < 0)
            m_alternative[code] = int32_t(x);
    }
    return true;
}

bool ExtensionMatcher::loadPrevious(const std::vector<std::string>& previous)
{
    m_previousCount = previous.size();
    m_previous.reset(previous.size(), 1, 2);
    for (size_t j = 0; j < previous.size(); ++j) {
        uint64_t packed = 0;
        int letters = letter_codes::packLetters(previous[j], packed);
        if (letters == 0 || letters > kMaxLetters || (m_letters != 0 && letters != m_letters))
            return false;
        m_letters = letters;
        for (int i = 0; i < letters; ++i)
            m_allowed[(packed >> (6 * (letters - 1 - i))) & 63] |= 1u << i;
        m_previous.insert(packed, int(j));
    }
    m_windowMask = (uint64_t(1) << (6 * m_letters)) - 1;
    return true;
}

std::vector<size_t> ExtensionMatcher::alternativesInByteOrder() const
{
    // Letter codes follow the byte order of the letters (ё, D1 91, is last).
    std::vector<size_t> ordered;
    for (int code = 0; code < 33; ++code)
        if (m_alternative[code] >= 0)
            ordered.push_back(size_t(m_alternative[code]));
    return ordered;
}

// NOTE: the packed key is never reset at a break. The Shift-And state is, and
// it admits a look-up only after m letters in a row, by which time the letters
// before the break have left the key.
int ExtensionMatcher::match(std::string_view word) const
{
    uint32_t best = UINT32_MAX;
    uint32_t state = 0;
    uint64_t key = 0;
    const uint32_t full = 1u << (m_letters - 1);
    letter_codes::forEachLetter(word, [&](int code) {
        if (code < 0) {
            state = 0;
            return true;
        }
        if ((state & full) && m_alternative[code] >= 0) {
            int j = m_previous.find(key);
            if (j >= 0 && (m_keptLetters[size_t(j)] >> code & 1))
                best = std::min(best, uint32_t(m_alternative[code]) << kPreviousBits | uint32_t(j));
        }
        state = ((state << 1) | 1u) & m_allowed[code];
        key = ((key << 6) | uint64_t(code)) & m_windowMask;
        return best > 0;
    });
    return best == UINT32_MAX ? -1 : int(best);
}
