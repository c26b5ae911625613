#include "engine/SyllableMatcher.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace {

// Below this many syllables, a plain substring search per syllable is faster
// than hashing every substring of the word.
constexpr size_t kInOrderLimit = 4;

uint64_t hashBytes(const char* p, size_t length) {
    const uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = length * multiplier;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p + i, 8);
        h = (h ^ chunk) * multiplier;
    }
    if (i < length) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, p + i, length - i);
        h = (h ^ chunk) * multiplier;
    }
    return h ^ (h >> 29);
}

}  // namespace

// NOTE: the search is for the syllable's last byte. In Russian text the first
// byte of a letter is one of two lead bytes, so a search for it stops at
// nearly every letter; the last byte is one of 64 continuation bytes, met far
// less often, and memchr skips the rest a vector at a time. For one letter
// over the vocabulary this took a half to a quarter of the letter windows'
// time, and a third to a sixth of std::string_view::find's.
bool SyllableMatcher::contains(std::string_view word, std::string_view syllable) {
    const size_t n = syllable.size();
    if (word.size() < n) return false;
    const char* p = word.data() + (n - 1);
    const char* const end = word.data() + word.size();
    while (p < end) {
        const char* hit = static_cast<const char*>(std::memchr(p, syllable.back(), size_t(end - p)));
        if (!hit) return false;
        if (std::memcmp(hit - (n - 1), syllable.data(), n - 1) == 0) return true;
        p = hit + 1;
    }
    return false;
}

void SyllableMatcher::LengthTable::insert(const std::string& key, int index) {
    uint64_t h = hashBytes(key.data(), length);
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        Slot& slot = slots[at];
        if (slot.index < 0) {
            slot = {h, key.data(), index};
            return;
        }
        if (slot.hash == h && std::memcmp(slot.key, key.data(), length) == 0)
            return;  // a repeated syllable keeps its first index
    }
}

int SyllableMatcher::LengthTable::find(const char* key) const {
    uint64_t h = hashBytes(key, length);
    for (size_t at = h & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.index < 0) return -1;
        if (slot.hash == h && std::memcmp(slot.key, key, length) == 0) return slot.index;
    }
}

SyllableMatcher::SyllableMatcher(const std::vector<std::string>& syllables)
    : m_syllables(syllables), m_letterWindows(syllables) {
    for (size_t i = 0; i < syllables.size() && m_emptyIndex < 0; ++i)
        if (syllables[i].empty()) m_emptyIndex = int(i);
    m_inOrder = syllables.size() <= kInOrderLimit;
    m_single = syllables.size() == 1 && !syllables[0].empty();
    if (m_inOrder || m_letterWindows.usable()) return;
    std::map<size_t, size_t> counts;  // byte length -> syllables
    for (const std::string& s : syllables)
        if (!s.empty()) ++counts[s.size()];
    for (auto [length, count] : counts) {
        LengthTable table;
        table.length = length;
        size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        table.slots.resize(capacity);
        table.mask = capacity - 1;
        m_tables.push_back(std::move(table));
    }
    for (size_t i = 0; i < syllables.size(); ++i) {
        const std::string& s = syllables[i];
        if (s.empty()) continue;
        auto table =
            std::find_if(m_tables.begin(), m_tables.end(), [&](const LengthTable& t) { return t.length == s.size(); });
        table->firstByte[static_cast<unsigned char>(s[0])] = true;
        table->insert(s, int(i));
    }
}

int SyllableMatcher::match(std::string_view word) const {
    // One syllable (the first press of a letter): a search is quicker than
    // any window.
    if (m_single) return contains(word, m_syllables[0]) ? 0 : -1;
    if (m_letterWindows.usable()) {
        if (m_emptyIndex == 0) return 0;
        int index = m_letterWindows.match(word, m_emptyIndex >= 0 ? m_emptyIndex : INT_MAX);
        return index >= 0 ? index : m_emptyIndex;
    }
    return m_inOrder ? matchInOrder(word) : matchByTables(word);
}

void SyllableMatcher::matchEach(const std::string_view* words, size_t count, int* out) const {
    if (!m_single && m_letterWindows.usable() && m_emptyIndex != 0) {
        m_letterWindows.matchEach(words, count, m_emptyIndex >= 0 ? m_emptyIndex : INT_MAX, out);
        if (m_emptyIndex >= 0)
            for (size_t i = 0; i < count; ++i)
                if (out[i] < 0) out[i] = m_emptyIndex;
        return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = match(words[i]);
}

int SyllableMatcher::matchInOrder(std::string_view word) const {
    for (size_t i = 0; i < m_syllables.size(); ++i)
        if (m_syllables[i].empty() || contains(word, m_syllables[i])) return int(i);
    return -1;
}

int SyllableMatcher::matchByTables(std::string_view word) const {
    int best = m_emptyIndex >= 0 ? m_emptyIndex : INT_MAX;
    for (const LengthTable& table : m_tables) {
        if (table.length > word.size()) continue;
        const size_t last = word.size() - table.length;
        for (size_t at = 0; at <= last && best > 0; ++at) {
            if (!table.firstByte[static_cast<unsigned char>(word[at])]) continue;
            int index = table.find(word.data() + at);
            if (index >= 0 && index < best) best = index;
        }
    }
    return best == INT_MAX ? -1 : best;
}
