// FORBIDDEN_PAIRS as a lookup of 4-byte values, so that validating a
// syllable costs one probe per byte offset instead of 210 substring searches.
// Exact as long as every entry is exactly 4 bytes long (two Cyrillic
// letters), which the constructor checks; otherwise it falls back to the
// literal walk over the list. When every entry is two letters of the D0/D1
// rows (all lower-case Russian letters are), a 4-byte value is looked up in a
// bitmap of 2^14 bits instead of a sorted list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ForbiddenPairIndex {
public:
    static const ForbiddenPairIndex& instance();

    // Whether some forbidden entry occurs in text (byte substring).
    bool occursIn(std::string_view text) const;
    // Whether some forbidden entry occurs in head + tail, given that none
    // occurs in head alone nor in tail alone: only the seam is looked at.
    bool occursAcrossSeam(std::string_view head, std::string_view tail) const;
    // Whether occursAcrossSeam of a head ending in a letter of the D0/D1 rows
    // and a one-letter tail depends on the head's last letter alone (true for
    // the shipped pairs), so that callers may tabulate it.
    bool seamNeedsLastLetterOnly() const { return m_allFourBytes && m_useBitmap; }

private:
    ForbiddenPairIndex();
    bool contains(uint32_t key) const;
    bool literalOccursIn(std::string_view text) const;

    bool m_allFourBytes = true;
    std::vector<uint32_t> m_keys;  // sorted
    bool m_useBitmap = true;
    std::vector<uint64_t> m_bitmap;  // by bitmapIndex
};
