// The scan of one key press and its result.
//
// Sections:
//   1. sort keys of short syllables
//   2. ScanResult: building the pairs and the found syllables
//   3. the two scans
#include "engine/ScanResult.h"

#include <algorithm>
#include <cstring>

#include "engine/LineReader.h"
#include "engine/Utf8.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"

namespace {

// A text of up to 16 bytes as two big-endian words, zero-padded, and its
// length: comparing (high, low, length) is comparing the bytes, as a
// shorter text that pads equal to a longer one is its prefix.
// ---- 1. sort keys of short syllables

struct SortKey {
    uint64_t high, low;
    uint32_t length;
    int index;

    static SortKey of(const std::string& text, int index) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 16));
        return {bigEndian(bytes), bigEndian(bytes + 8), uint32_t(text.size()), index};
    }
    static uint64_t bigEndian(const unsigned char* p) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
        return v;
    }
    bool operator<(const SortKey& o) const {
        return high != o.high ? high < o.high : low != o.low ? low < o.low : length < o.length;
    }
    bool sameText(const SortKey& o) const { return high == o.high && low == o.low && length == o.length; }
};

bool strictlyAscending(const std::vector<std::string>& list) {
    for (size_t i = 1; i < list.size(); ++i)
        if (!(list[i - 1] < list[i])) return false;
    return true;
}

}  // namespace

// ---- 2. ScanResult: building the pairs and the found syllables

ScanResult::ScanResult(const std::vector<std::string>& syllables)
    : m_syllables(&syllables), m_matcher(std::in_place, syllables), m_hit(syllables.size()) {
    reserveMatches();
}

ScanResult::ScanResult(const ExtensionMatcher& extension, const std::vector<std::string>& previous,
                       const std::vector<std::string>& alternatives)
    : m_extension(&extension),
      m_sequence(std::in_place, extension),
      m_previous(&previous),
      m_alternatives(&alternatives),
      m_hit(extension.candidates()) {
    m_previousHeads.reserve(previous.size());
    for (const std::string& s : previous) m_previousHeads.push_back(SyllableHead::of(s));
    reserveMatches();
}

void ScanResult::reserveMatches() { m_matches.reserve(VocabularyReserveLines()); }

std::vector<WordPair> ScanResult::takeLines() const {
    std::vector<WordPair> out;
    out.reserve(m_matches.size());
    // NOTE: some 142,800 pairs of a first key press are 9 MB of fresh
    // memory, and faulting it in 4 KB pages costs about as much as
    // writing it; the vector has the standard allocator, so it is only
    // advised.
    adviseLargePages(out.data(), out.capacity() * sizeof(WordPair));
    for (size_t k = 0; k < m_matches.size(); ++k) {
        size_t end = k + 1 < m_matches.size() ? m_matches[k + 1].word : m_text.size();
        WordPair& pair = out.emplace_back();
        pair.first.assign(m_text.data() + m_matches[k].word, end - m_matches[k].word);
        assignSyllable(pair.second, m_matches[k].syllable);
    }
    return out;
}

void ScanResult::compactPrevious(std::vector<WordPair>& words) const {
    // NOTE: a built list of syllables lies scattered over megabytes; a
    // look-up a few matches ahead hides most of the cache misses.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < m_matches.size(); ++k) {
        if (m_syllables && k + kAhead < m_matches.size())
            __builtin_prefetch(&(*m_syllables)[m_matches[k + kAhead].syllable]);
        if (m_matches[k].word != k) words[k].first = std::move(words[m_matches[k].word].first);
        assignSyllable(words[k].second, m_matches[k].syllable);
    }
    words.resize(m_matches.size());
    releaseSpareCapacity(words);
}

std::vector<std::string> ScanResult::found() const {
    if (m_extension && strictlyAscending(*m_previous)) return foundInCandidateOrder();
    return m_syllables ? foundBySortKeys() : sortedByText();
}

void ScanResult::assignSyllable(std::string& to, int index) const {
    if (m_syllables) {
        to = (*m_syllables)[size_t(index)];
        return;
    }
    assignCandidate(to, ExtensionMatcher::previousOf(index), ExtensionMatcher::alternativeOf(index));
}

// P[j] + X[x]: at most five letters and one more, so always within the
// string's own buffer; joined from the fixed-size head of P[j] and the
// two bytes of the letter, without a library call.
void ScanResult::assignCandidate(std::string& to, size_t j, size_t x) const {
    char joined[16];
    std::memcpy(joined, m_previousHeads[j].bytes, 16);
    const size_t length = (*m_previous)[j].size();
    std::memcpy(joined + length, (*m_alternatives)[x].data(), 2);
    to.assign(joined, length + 2);
}

// The text of the syllable marked at m_hit[i].
void ScanResult::assignMarked(std::string& to, size_t i) const {
    if (m_syllables) {
        to = (*m_syllables)[i];
        return;
    }
    const size_t previous = m_previous->size();
    assignCandidate(to, i % previous, i / previous);
}

// The previous syllables are sorted, without repeats, and of one length,
// so their extensions in ascending byte order are those of each previous
// syllable in turn, by the letter added: no sort is needed.
std::vector<std::string> ScanResult::foundInCandidateOrder() const {
    const std::vector<size_t> letters = m_extension->alternativesInByteOrder();
    const size_t previous = m_previous->size();
    std::vector<std::string> out;
    out.reserve(m_found);
    for (size_t j = 0; j < previous; ++j)
        for (size_t x : letters)
            if (m_hit[x * previous + j]) assignCandidate(out.emplace_back(), j, x);
    return out;
}

// NOTE: five wildcards match some 18,000 syllables; sorting them as
// strings costs a library compare per step, so syllables of up to 16
// bytes are sorted by packed keys instead (see SortKey).
std::vector<std::string> ScanResult::foundBySortKeys() const {
    std::vector<SortKey> keys;
    keys.reserve(m_found);
    bool packable = true;
    for (size_t i = 0; i < m_hit.size() && packable; ++i)
        if (m_hit[i]) {
            packable = (*m_syllables)[i].size() <= 16;
            keys.push_back(SortKey::of((*m_syllables)[i], int(i)));
        }
    if (!packable) return sortedByText();
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || !keys[k].sameText(keys[k - 1])) out.push_back((*m_syllables)[keys[k].index]);
    return out;
}

std::vector<std::string> ScanResult::sortedByText() const {
    std::vector<std::string> out;
    out.reserve(m_found);
    for (size_t i = 0; i < m_hit.size(); ++i)
        if (m_hit[i]) assignMarked(out.emplace_back(), i);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- 3. the two scans

namespace {

template <class Lines>
bool scanLines(ScanResult& scan, Lines& reader) {
    std::string_view line;
    unsigned long lines = 0, skipped = 0;
    // NOTE: a header count of 0 (or a damaged, negative one) with lines after
    // it would make the percentage infinite; such a file reports 0 percent.
    const float percentPerLine = c_totalWords > 0 ? 100.f / float(c_totalWords) : 0.f;
    scan.reserveText(VocabularyReserveLines());
    while (!abortRequested() && reader.next(line)) {
        ++lines;
        // A vocabulary saved with CRLF line ends (twice converted: "\r\r\n");
        // and a line that is not UTF-8 would end up in results that are
        // shown and written as JSON.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!isValidUtf8(line)) {
            ++skipped;
            continue;
        }
        scan.testLine(line);
        scan.reportProgress(float(lines) * percentPerLine, line);
    }
    if (skipped > 0) pf::log("skipped %lu vocabulary lines that are not valid UTF-8", skipped);
    if (reader.readFailed()) {
        pf::log("reading the working vocabulary %s failed; the search fails", c_work_vocabulary_path.c_str());
        return false;
    }
    if (lines == 0 && c_totalWords > 0 && !abortRequested()) {
        pf::log("the working vocabulary %s holds no line, but its header counts %d words; the search fails",
                c_work_vocabulary_path.c_str(), c_totalWords);
        return false;
    }
    return true;
}

}  // namespace

bool scanVocabulary(ScanResult& scan) {
    if (const std::string_view* text = VocabularyInMemory()) {
        MemoryLines lines(*text);
        return scanLines(scan, lines);
    }
    LineReader reader(c_work_vocabulary_path);
    if (!reader.isOpen()) {
        pf::log("cannot open the working vocabulary %s: %s; the search fails", c_work_vocabulary_path.c_str(),
                std::strerror(reader.openError()));
        return false;
    }
    return scanLines(scan, reader);
}

void scanPreviousWords(ScanResult& scan, const std::vector<WordPair>& words) {
    const float percentPerPair = 100.f / float(words.size());
    // NOTE: the words' bytes lie in their own allocations; touching each for
    // the first time in the scan missed the cache once per word, so the
    // bytes of a word some pairs ahead are fetched early.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < words.size() && !abortRequested(); ++i) {
        if (i + kAhead < words.size()) __builtin_prefetch(words[i + kAhead].first.data());
        // A pair with an empty word is not tested, but still reported.
        const std::string& word = words[i].first;
        if (!word.empty()) scan.testPrevious(words, i);
        scan.reportProgress(float(i) * percentPerPair, word);
    }
}
