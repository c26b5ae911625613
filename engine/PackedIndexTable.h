// An open-addressing table from packed letter codes (at most 30 bits) to a
// list index, one 64-bit slot per entry (key << 32 | index). Both syllable
// matchers use it; it is kept inline because every lookup sits in a word scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PackedIndexTable {
public:
    // Empties the table and gives it room for `entries` keys while keeping
    // it at most loadNumerator / loadDenominator full.
    void reset(size_t entries, size_t loadNumerator, size_t loadDenominator) {
        size_t capacity = 16;
        int bits = 4;
        while (capacity * loadNumerator < entries * loadDenominator) {
            capacity *= 2;
            ++bits;
        }
        m_slots.assign(capacity, kEmptySlot);
        m_hashShift = 64 - bits;
    }

    void clear() { m_slots.clear(); }

    // A repeated key keeps its first index.
    void insert(uint64_t key, int index) {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = (key * kHashMultiplier) >> m_hashShift;; at = (at + 1) & mask) {
            if (m_slots[at] == kEmptySlot) {
                m_slots[at] = key << 32 | uint32_t(index);
                return;
            }
            if (m_slots[at] >> 32 == key) return;
        }
    }

    // The index stored for the key, or -1.
    int find(uint64_t key) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = (key * kHashMultiplier) >> m_hashShift;; at = (at + 1) & mask) {
            const uint64_t slot = m_slots[at];
            if (slot >> 32 == key) return int(uint32_t(slot));
            if (slot == kEmptySlot) return -1;
        }
    }

private:
    static constexpr uint64_t kEmptySlot = ~0ull;  // packed keys use at most 30 bits
    static constexpr uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

    std::vector<uint64_t> m_slots;
    int m_hashShift = 64;
};
