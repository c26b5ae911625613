#include "engine/ForbiddenPairIndex.h"

#include <algorithm>
#include <cstring>

#include "engine/Letters.h"

namespace {

uint32_t load4(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

const ForbiddenPairIndex& ForbiddenPairIndex::instance()
{
    static const ForbiddenPairIndex index;
    return index;
}

ForbiddenPairIndex::ForbiddenPairIndex()
{
    for (const std::string& pair : FORBIDDEN_PAIRS) {
        if (pair.size() != 4) {
            m_allFourBytes = false;
            break;
        }
        m_keys.push_back(load4(pair.data()));
    }
    std::sort(m_keys.begin(), m_keys.end());
}

bool ForbiddenPairIndex::contains(uint32_t key) const
{
    return std::binary_search(m_keys.begin(), m_keys.end(), key);
}

bool ForbiddenPairIndex::literalOccursIn(std::string_view text) const
{
    for (const std::string& pair : FORBIDDEN_PAIRS)
        if (pair.empty() || text.find(pair) != std::string_view::npos)
            return true;
    return false;
}

bool ForbiddenPairIndex::occursIn(std::string_view text) const
{
    if (!m_allFourBytes)
        return literalOccursIn(text);
    for (size_t i = 0; i + 4 <= text.size(); ++i)
        if (contains(load4(text.data() + i)))
            return true;
    return false;
}

bool ForbiddenPairIndex::occursAcrossSeam(std::string_view head, std::string_view tail) const
{
    if (!m_allFourBytes) {
        std::string joined(head);
        joined.append(tail);
        return literalOccursIn(joined);
    }
    // A 4-byte occurrence that crosses the seam lies within the last three
    // bytes of head and the first three of tail.
    char seam[6];
    size_t h = std::min<size_t>(3, head.size());
    size_t t = std::min<size_t>(3, tail.size());
    std::memcpy(seam, head.data() + head.size() - h, h);
    std::memcpy(seam + h, tail.data(), t);
    for (size_t i = 0; i + 4 <= h + t; ++i) {
        if (i >= h || i + 4 <= h)
            continue;  // wholly inside one side
        if (contains(load4(seam + i)))
            return true;
    }
    return false;
}
