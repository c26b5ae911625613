#include "engine/WordList.h"

#include <cassert>
#include <cstring>
#include <ostream>
#include <stdexcept>

std::ostream& operator<<(std::ostream& out, const WordView& view) {
    return out << "(\"" << view.word << "\", \"" << view.syllable << "\")";
}

WordList::WordList(std::initializer_list<WordView> pairs) {
    size_t bytes = 0;
    for (const WordView& pair : pairs) bytes += pair.word.size();
    reserve(pairs.size(), bytes);
    for (const WordView& pair : pairs) push_back(pair);
}

WordList::WordList(const std::vector<WordPair>& pairs) {
    size_t bytes = 0;
    for (const WordPair& pair : pairs) bytes += pair.first.size();
    reserve(pairs.size(), bytes);
    for (const WordPair& pair : pairs) push_back(pair.first, pair.second);
}

WordList::WordList(Text text, Entries entries, SyllableList syllables)
    : m_text(std::move(text)), m_entries(std::move(entries)), m_syllables(std::move(syllables)) {}

WordList::WordList(std::string_view text, std::shared_ptr<const void> owner, Entries entries, SyllableList syllables)
    : m_entries(std::move(entries)), m_syllables(std::move(syllables)) {
    if (text.size() > UINT32_MAX) throw std::length_error("WordList: more than 4 GB of words");
    m_others = text;
    m_owner = std::move(owner);
}

WordList::WordList(const WordList& other) : m_syllables(other.m_syllables), m_slots(other.m_slots) {
    if (other.m_owner) {
        // The text is shared and never changes: nothing to copy.
        m_entries = other.m_entries;
        m_others = other.m_others;
        m_owner = other.m_owner;
        return;
    }
    const size_t listed = other.wordBytes();
    if (listed >= other.m_text.size()) {
        m_text = other.m_text;
        m_entries = other.m_entries;
        return;
    }
    m_text.reserve(listed);
    m_entries.reserve(other.size());
    for (const Entry& e : other.m_entries) {
        m_entries.push_back({uint32_t(m_text.size()), e.length, e.syllable});
        m_text.insert(m_text.end(), other.base() + e.word, other.base() + e.word + e.length);
    }
}

void WordList::ownText() {
    if (!m_owner) return;
    Text text;
    text.reserve(wordBytes());
    for (Entry& e : m_entries) {
        const auto at = uint32_t(text.size());
        text.insert(text.end(), base() + e.word, base() + e.word + e.length);
        e.word = at;
    }
    m_text = std::move(text);
    m_owner.reset();
    m_others = {};
}

WordList& WordList::operator=(const WordList& other) {
    if (this != &other) {
        WordList copy(other);
        swap(copy);
    }
    return *this;
}

void WordList::reserve(size_t pairs, size_t wordBytes) {
    ownText();
    m_entries.reserve(m_entries.size() + pairs);
    m_text.reserve(m_text.size() + wordBytes);
}

void WordList::clear() {
    m_text.clear();
    m_owner.reset();
    m_others = {};
    m_entries.clear();
    m_syllables.clear();
    m_slots.clear();
}

void WordList::push_back(std::string_view word, std::string_view syllable) {
    // The entries' offsets are 32-bit; 4 GB of words is far beyond any
    // vocabulary or merge of saved results.
    // NOTE: the word may lie in the text another owns; it stays alive
    // until the word is copied.
    const std::shared_ptr<const void> keep = m_owner;
    ownText();
    if (m_text.size() + word.size() > UINT32_MAX) throw std::length_error("WordList: more than 4 GB of words");
    const uint32_t index = syllableIndex(syllable);
    const auto at = uint32_t(m_text.size());
    // NOTE: the word may be one of this list's own, whose text may move
    // while it is appended.
    const bool own = !m_text.empty() && word.data() >= m_text.data() && word.data() < m_text.data() + m_text.size();
    if (own) {
        const std::string copy(word);
        m_text.insert(m_text.end(), copy.begin(), copy.end());
    } else {
        m_text.insert(m_text.end(), word.begin(), word.end());
    }
    m_entries.push_back({at, uint32_t(word.size()), index});
}

void WordList::append(const WordList& other) {
    if (&other == this) {
        const WordList copy(other);
        append(copy);
        return;
    }
    if (other.m_owner) {
        // Only the words it lists, not the whole text it refers to.
        const WordList copy = other.compacted();
        append(copy);
        return;
    }
    ownText();
    if (m_text.size() + other.m_text.size() > UINT32_MAX) throw std::length_error("WordList: more than 4 GB of words");
    // The other list's syllables are looked up here once each, and its text
    // is taken as one block.
    std::vector<uint32_t> syllableOf(other.m_syllables.size());
    for (size_t s = 0; s < syllableOf.size(); ++s) syllableOf[s] = syllableIndex(other.m_syllables[s]);
    const auto shift = uint32_t(m_text.size());
    m_text.insert(m_text.end(), other.m_text.begin(), other.m_text.end());
    m_entries.reserve(m_entries.size() + other.size());
    for (const Entry& e : other.m_entries) m_entries.push_back({e.word + shift, e.length, syllableOf[e.syllable]});
}

WordList WordList::compacted() const {
    WordList copy(*this);
    copy.ownText();
    return copy;
}

void WordList::keepSubsequence(const Entry* picks, size_t count, SyllableList syllables) {
    for (size_t k = 0; k < count; ++k) {
        const Entry from = m_entries[picks[k].word];
        m_entries[k] = {from.word, from.length, picks[k].syllable};
    }
    m_entries.resize(count);
    m_syllables = std::move(syllables);
    m_slots.clear();
}

void WordList::keepEntries(Entries entries, SyllableList syllables) {
    m_entries = std::move(entries);
    m_syllables = std::move(syllables);
    m_slots.clear();
}

void WordList::sortUnique() {
    auto less = [this](const Entry& a, const Entry& b) {
        const std::string_view wa(base() + a.word, a.length), wb(base() + b.word, b.length);
        if (const int c = wa.compare(wb); c != 0) return c < 0;
        return a.syllable != b.syllable && m_syllables[a.syllable] < m_syllables[b.syllable];
    };
    auto same = [this](const Entry& a, const Entry& b) {
        return std::string_view(base() + a.word, a.length) == std::string_view(base() + b.word, b.length) &&
               (a.syllable == b.syllable || m_syllables[a.syllable] == m_syllables[b.syllable]);
    };
    std::sort(m_entries.begin(), m_entries.end(), less);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(), same), m_entries.end());
}

size_t WordList::wordBytes() const {
    size_t bytes = 0;
    for (const Entry& e : m_entries) bytes += e.length;
    return bytes;
}

std::vector<WordPair> WordList::pairs() const {
    std::vector<WordPair> out;
    out.reserve(size());
    for (WordView pair : *this) out.push_back(pair.pair());
    return out;
}

bool operator==(const WordList& a, const WordList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const WordList& a, const std::vector<WordPair>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// FNV-1a: the syllables are a few bytes each.
size_t WordList::slotOf(std::string_view text, size_t mask) {
    uint32_t hash = 2166136261u;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash & mask;
}

void WordList::indexSyllables() {
    size_t slots = 16;
    while (slots < 2 * (m_syllables.size() + 1)) slots *= 2;
    m_slots.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t s = 0; s < m_syllables.size(); ++s) {
        // A taken-over list may name one text twice; the first one stays.
        for (size_t at = slotOf(m_syllables[s], mask);; at = (at + 1) & mask) {
            if (m_slots[at] == 0) {
                m_slots[at] = uint32_t(s + 1);
                break;
            }
            if (m_syllables[m_slots[at] - 1] == m_syllables[s]) break;
        }
    }
}

uint32_t WordList::syllableIndex(std::string_view syllable) {
    if (m_slots.empty()) indexSyllables();
    const size_t mask = m_slots.size() - 1;
    size_t at = slotOf(syllable, mask);
    for (; m_slots[at] != 0; at = (at + 1) & mask)
        if (m_syllables[m_slots[at] - 1] == syllable) return m_slots[at] - 1;
    const auto index = uint32_t(m_syllables.size());
    m_syllables.push_back(syllable);
    m_slots[at] = index + 1;
    if (2 * (m_syllables.size() + 1) > m_slots.size()) indexSyllables();
    return index;
}

void WordList::reorder(const std::vector<uint32_t>& order) {
    assert(order.size() == m_entries.size() && "reorder needs a permutation of every pair");
    Entries reordered;
    reordered.reserve(m_entries.size());
    for (uint32_t i : order) reordered.push_back(m_entries[i]);
    m_entries.swap(reordered);
}
