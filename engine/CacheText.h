// The cache file's text written directly into one reserved buffer: the same
// bytes as RapidJSON's compact Writer gives for the same calls (strings
// escaped only where JSON requires it: '"', '\\' and the control characters,
// every other byte copied as it is), without its per-character path. A first
// key press writes some 142,800 pairs, and the writer's time is time the
// user waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/WordsData.h"

class CacheText {
public:
    CacheText() = default;
    ~CacheText();
    CacheText(const CacheText&) = delete;
    CacheText& operator=(const CacheText&) = delete;

    // Empties the text; the buffer is kept for the next one.
    void clear() { m_size = 0; }
    // Room for `bytes` in all, without growing on the way.
    void reserve(size_t bytes);
    std::string_view view() const { return {m_data, m_size}; }

    void raw(std::string_view text);
    void raw(char c) {
        ensure(1);
        m_data[m_size++] = c;
    }
    // A JSON string: quoted, escaped where needed.
    void string(std::string_view text);
    // A JSON array of strings.
    void list(const SyllableList& texts);
    void list(const std::vector<std::string>& texts);
    // One element of the "words" array, with the comma before it unless it
    // is the first.
    void pair(std::string_view word, std::string_view syllable, bool first);

    // Bytes the writers may touch past the text they write.
    static constexpr size_t kSpare = 8;
    // The pairs of a list whose words and syllables need no escape, as
    // appendWordPairs writes them; `bytes` is their length so written.
    void plainPairs(const WordList& words, size_t bytes);
    void number(int64_t value);

private:
    void ensure(size_t bytes) {
        if (m_capacity - m_size < bytes) grow(bytes);
    }
    void grow(size_t bytes);
    void escaped(std::string_view text);
    template <class List>
    void appendList(const List& list, size_t textBytes);

    // Bytes the block copies may touch past the text they write.
    static constexpr size_t kBlockSpare = 32;

    char* m_data = nullptr;
    size_t m_size = 0, m_capacity = 0;
};

// The pairs as the cache file's "words" array: one object per pair with "w"
// (the word), then "p" (the syllable). The command-line search's JSON output
// uses the same form.
void appendWordPairs(CacheText& out, const WordList& words);
// The whole cache file of a result: pathToPatterns (its name), timeStamp,
// activePatterns, fullPatterns and words, in that order.
void appendCacheFile(CacheText& out, const WordsData& result, int32_t timeStamp);
