// The found words of a search and the syllable each matched, flat: the word
// texts end to end in one buffer, the few distinct syllables in a small list,
// and per pair only where its word lies and which syllable it has. A first
// key press finds some 142,800 pairs; as pairs of strings that was a heap
// string per word longer than 15 bytes and a 9 MB vector, and faulting in
// and filling that fresh memory cost more than the search itself. The scan
// of the vocabulary already keeps the matched lines end to end, so that
// buffer is taken over as it is.
//
// It reads like a vector of pairs: size, [], iteration (each element a
// WordView of two string_views, valid until the list changes), push_back of
// a word and a syllable, comparison with another list or a vector of pairs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/IndexIterator.h"
#include "engine/LargePages.h"
#include "engine/SyllableList.h"

// (word, syllable that matched it) as separate strings, for those who keep
// pairs of their own.
using WordPair = std::pair<std::string, std::string>;

// One pair of a WordList. The texts lie in the list.
struct WordView {
    std::string_view word;
    std::string_view syllable;

    WordPair pair() const { return {std::string(word), std::string(syllable)}; }
    // Word first, then syllable, in byte order (string_view compares as
    // unsigned bytes, as std::string does).
    friend bool operator==(const WordView&, const WordView&) = default;
    friend auto operator<=>(const WordView&, const WordView&) = default;
    friend bool operator==(const WordView& a, const WordPair& b) { return a.word == b.first && a.syllable == b.second; }
};
std::ostream& operator<<(std::ostream& out, const WordView& view);

class WordList {
public:
    // Where one pair's word lies in the text and the index of its syllable.
    struct Entry {
        uint32_t word;
        uint32_t length;
        uint32_t syllable;
    };
    using Text = std::vector<char, LargePageAllocator<char>>;
    using Entries = std::vector<Entry, LargePageAllocator<Entry>>;

    using value_type = WordView;
    using size_type = size_t;

    using const_iterator = IndexIterator<WordList, WordView>;
    using iterator = const_iterator;

    WordList() = default;
    WordList(std::initializer_list<WordView> pairs);
    WordList(const std::vector<WordPair>& pairs);  // NOLINT: reads like the vector it replaced
    // Takes over a text and entries that point into it, and the syllables
    // the entries name. The caller vouches that every entry lies within the
    // text and names one of the syllables.
    WordList(Text text, Entries entries, SyllableList syllables);
    // The same over a text the list does not own: `owner` keeps it alive
    // and unchanged for as long as any list refers to it (the command line
    // searches a mapped vocabulary, whose lines need no copy). Copies refer
    // to it too; the first change that adds words copies the words listed
    // into a text of the list's own.
    WordList(std::string_view text, std::shared_ptr<const void> owner, Entries entries, SyllableList syllables);
    // A copy holds only the words listed: the texts of pairs dropped in
    // place are left behind.
    WordList(const WordList& other);
    WordList& operator=(const WordList& other);
    WordList(WordList&&) noexcept = default;
    WordList& operator=(WordList&&) noexcept = default;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    WordView operator[](size_t i) const {
        const Entry& e = m_entries[i];
        return {std::string_view(base() + e.word, e.length), m_syllables[e.syllable]};
    }
    WordView front() const { return (*this)[0]; }
    WordView back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Room for `pairs` more pairs whose words have `wordBytes` bytes together.
    void reserve(size_t pairs, size_t wordBytes);
    void clear();
    void swap(WordList& other) noexcept {
        m_text.swap(other.m_text);
        std::swap(m_others, other.m_others);
        m_owner.swap(other.m_owner);
        m_entries.swap(other.m_entries);
        m_syllables.swap(other.m_syllables);
        m_slots.swap(other.m_slots);
    }
    void push_back(std::string_view word, std::string_view syllable);
    void push_back(const WordView& pair) { push_back(pair.word, pair.syllable); }
    void append(const WordList& other);

    // Keeps, in the given order, the pairs picks[k].word (an index into this
    // list, ascending, so each moves forward or stays), each with the
    // syllable picks[k].syllable of `syllables`, which replace the old ones.
    // The words' texts stay where they are.
    void keepSubsequence(const Entry* picks, size_t count, SyllableList syllables);
    // The same with the kept pairs' entries already made: each lies in this
    // list's text (as one of its entries did) and names one of `syllables`.
    void keepEntries(Entries entries, SyllableList syllables);
    // Sorts the pairs by word, then syllable, in byte order and drops
    // repeated equal pairs.
    void sortUnique();
    // Puts the pairs in the order of `order`, a permutation of the indices
    // (order[k] is the pair that comes k-th). The words' texts stay where they are.
    void reorder(const std::vector<uint32_t>& order);
    template <class Generator>
    void shuffle(Generator&& generator) {
        std::shuffle(m_entries.begin(), m_entries.end(), generator);
    }

    // Bytes of all words together, as listed (a word listed twice counts
    // twice).
    size_t wordBytes() const;
    const SyllableList& syllables() const { return m_syllables; }
    // Where each pair's word lies in text(), and its syllable's index.
    const Entries& entries() const { return m_entries; }
    // The bytes the words lie in: every word listed, and those of pairs
    // dropped since (in place).
    std::string_view text() const { return m_owner ? m_others : std::string_view(m_text.data(), m_text.size()); }
    // Whether the text is another's (see the constructor with an owner).
    bool refersToOthersText() const { return m_owner != nullptr; }
    std::vector<WordPair> pairs() const;
    // A copy whose text is its own, holding only the words listed.
    WordList compacted() const;

    friend bool operator==(const WordList& a, const WordList& b);
    friend bool operator==(const WordList& a, const std::vector<WordPair>& b);

private:
    uint32_t syllableIndex(std::string_view syllable);
    void indexSyllables();
    static size_t slotOf(std::string_view text, size_t mask);
    // Before words are added: the words listed are copied into m_text when
    // the text is another's.
    void ownText();
    const char* base() const { return m_owner ? m_others.data() : m_text.data(); }

    Text m_text;
    // The text another owns and `m_owner` keeps, in place of m_text while
    // m_owner is set.
    std::string_view m_others;
    std::shared_ptr<const void> m_owner;
    Entries m_entries;
    SyllableList m_syllables;
    // An open-addressing index of m_syllables by text (index + 1; 0 is a free
    // slot) for push_back, so a syllable is kept once. Empty until the first
    // push_back needs it.
    std::vector<uint32_t> m_slots;
};
