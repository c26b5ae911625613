#include "engine/ForbiddenPairIndex.h"

#include <algorithm>
#include <cstring>

#include "engine/LetterCodes.h"
#include "engine/Letters.h"

namespace {

uint32_t load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Two letters of the D0/D1 rows: lead, trail, lead, trail.
bool isRowPair(uint32_t key) {
    unsigned char b[4];
    std::memcpy(b, &key, 4);
    return letter_codes::isRowCharacter(b[0], b[1]) && letter_codes::isRowCharacter(b[2], b[3]);
}

// The 14 bits that tell two such pairs apart.
uint32_t bitmapIndex(uint32_t key) {
    unsigned char b[4];
    std::memcpy(b, &key, 4);
    return letter_codes::rowIndex(b[0], b[1]) << 7 | letter_codes::rowIndex(b[2], b[3]);
}

}  // namespace

const ForbiddenPairIndex& ForbiddenPairIndex::instance() {
    static const ForbiddenPairIndex index;
    return index;
}

ForbiddenPairIndex::ForbiddenPairIndex() {
    for (const std::string& pair : FORBIDDEN_PAIRS) {
        if (pair.size() != 4) {
            m_allFourBytes = false;
            break;
        }
        m_keys.push_back(load4(pair.data()));
    }
    std::sort(m_keys.begin(), m_keys.end());
    m_bitmap.assign((1u << 14) / 64, 0);
    for (uint32_t key : m_keys) {
        m_useBitmap = m_useBitmap && isRowPair(key);
        m_bitmap[bitmapIndex(key) / 64] |= uint64_t(1) << (bitmapIndex(key) % 64);
    }
}

bool ForbiddenPairIndex::contains(uint32_t key) const {
    if (!m_useBitmap) return std::binary_search(m_keys.begin(), m_keys.end(), key);
    if (!isRowPair(key)) return false;
    uint32_t at = bitmapIndex(key);
    return (m_bitmap[at / 64] >> (at % 64)) & 1;
}

bool ForbiddenPairIndex::literalOccursIn(std::string_view text) const {
    for (const std::string& pair : FORBIDDEN_PAIRS)
        if (pair.empty() || text.find(pair) != std::string_view::npos) return true;
    return false;
}

bool ForbiddenPairIndex::occursIn(std::string_view text) const {
    if (!m_allFourBytes) return literalOccursIn(text);
    for (size_t i = 0; i + 4 <= text.size(); ++i)
        if (contains(load4(text.data() + i))) return true;
    return false;
}

bool ForbiddenPairIndex::occursAcrossSeam(std::string_view head, std::string_view tail) const {
    if (!m_allFourBytes) {
        std::string joined(head);
        joined.append(tail);
        return literalOccursIn(joined);
    }
    // The usual seam, a syllable ending in a letter of the D0/D1 rows and a
    // one-letter tail: of the two 4-byte windows across it, the one starting
    // a byte earlier has a lead byte where a pair has a trail byte, so only
    // the last letter of head and the tail need looking up.
    if (m_useBitmap && tail.size() == 2 && head.size() >= 2 &&
        (static_cast<unsigned char>(head[head.size() - 2]) & 0xFE) == 0xD0) {
        const char pair[4] = {head[head.size() - 2], head[head.size() - 1], tail[0], tail[1]};
        return contains(load4(pair));
    }
    // A 4-byte occurrence that crosses the seam lies within the last three
    // bytes of head and the first three of tail.
    char seam[6];
    size_t h = std::min<size_t>(3, head.size());
    size_t t = std::min<size_t>(3, tail.size());
    std::memcpy(seam, head.data() + head.size() - h, h);
    std::memcpy(seam + h, tail.data(), t);
    for (size_t i = 0; i + 4 <= h + t; ++i) {
        if (i >= h || i + 4 <= h) continue;  // wholly inside one side
        if (contains(load4(seam + i))) return true;
    }
    return false;
}
