// The scan of one key press and its result.
//
// Sections:
//   1. sort keys of short syllables
//   2. ScanResult: building the pairs and the found syllables
//   3. the two scans
#include "engine/ScanResult.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/Utf8.h"
#include "engine/LineReader.h"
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
    : m_syllables(&syllables),
      m_matcher(std::in_place, syllables),
      m_hit(syllables.size()),
      m_number(new uint32_t[syllables.size()]) {}

ScanResult::ScanResult(const ExtensionMatcher& extension, const std::vector<std::string>& previous,
                       const std::vector<std::string>& alternatives)
    : m_extension(&extension),
      m_sequence(std::in_place, extension),
      m_previous(&previous),
      m_alternatives(&alternatives),
      m_hit(extension.candidates()) {
    m_previousHeads.reserve(previous.size());
    for (const std::string& s : previous) m_previousHeads.push_back(SyllableHead::of(s));
}

void ScanResult::addSyllable(size_t i) {
    m_hit[i] = 1;
    m_number[i] = uint32_t(m_foundCount++);
    char joined[16];
    m_syllablesFound.push_back(marked(joined, i));
}

void ScanResult::numberCandidates() {
    if (!m_extension) return;
    // NOTE: filled only where a syllable was found: the candidates of a
    // further press can be a million, and zeroing all of them would fault in
    // pages that are never read.
    std::unique_ptr<uint32_t[]> number(new uint32_t[m_hit.size()]);
    SyllableList syllables;
    char joined[16];
    for (size_t i = 0; i < m_hit.size(); ++i)
        if (m_hit[i]) {
            number[i] = uint32_t(syllables.size());
            syllables.push_back(marked(joined, i));
        }
    for (Match& match : m_matches) match.syllable = number[m_extension->denseIndex(int(match.syllable))];
    m_foundCount = syllables.size();
    m_syllablesFound = std::move(syllables);
}

WordList ScanResult::takeLines() {
    numberCandidates();
    if (m_owner) return WordList(m_lines, std::move(m_owner), std::move(m_matches), std::move(m_syllablesFound));
    return WordList(std::move(m_text), std::move(m_matches), std::move(m_syllablesFound));
}

void ScanResult::compactPrevious(WordList& words) {
    numberCandidates();
    words.keepEntries(std::move(m_matches), std::move(m_syllablesFound));
}

std::vector<std::string> ScanResult::found() const {
    if (m_extension && strictlyAscending(*m_previous)) return foundInCandidateOrder();
    return m_syllables ? foundBySortKeys() : sortedByText();
}

// P[j] + X[x]: at most five letters and one more, so always within 16
// bytes; joined from the fixed-size head of P[j] and the two bytes of the
// letter, without a library call.
std::string_view ScanResult::joinCandidate(char (&joined)[16], size_t j, size_t x) const {
    std::memcpy(joined, m_previousHeads[j].bytes, 16);
    const size_t length = (*m_previous)[j].size();
    std::memcpy(joined + length, (*m_alternatives)[x].data(), 2);
    return std::string_view(joined, length + 2);
}

std::string_view ScanResult::marked(char (&joined)[16], size_t i) const {
    if (m_syllables) return (*m_syllables)[i];
    const size_t previous = m_previous->size();
    return joinCandidate(joined, i % previous, i / previous);
}

// The previous syllables are sorted, without repeats, and of one length,
// so their extensions in ascending byte order are those of each previous
// syllable in turn, by the letter added: no sort is needed.
std::vector<std::string> ScanResult::foundInCandidateOrder() const {
    const std::vector<size_t> letters = m_extension->alternativesInByteOrder();
    const size_t previous = m_previous->size();
    std::vector<std::string> out;
    out.reserve(m_foundCount);
    char joined[16];
    for (size_t j = 0; j < previous; ++j)
        for (size_t x : letters)
            if (m_hit[x * previous + j]) out.emplace_back(joinCandidate(joined, j, x));
    return out;
}

// NOTE: five wildcards match some 18,000 syllables; sorting them as
// strings costs a library compare per step, so syllables of up to 16
// bytes are sorted by packed keys instead (see SortKey).
std::vector<std::string> ScanResult::foundBySortKeys() const {
    // NOTE: up to seven bytes (three letters), the bytes and the length are
    // one integer in the same order (see SortKey), and integers sort several
    // times quicker than keys of three parts; their texts are made from them.
    std::vector<uint64_t> shortKeys;
    shortKeys.reserve(m_foundCount);
    bool allShort = true;
    for (size_t i = 0; i < m_hit.size() && allShort; ++i)
        if (m_hit[i]) {
            const std::string& text = (*m_syllables)[i];
            allShort = text.size() <= 7;
            unsigned char bytes[8] = {};
            std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 7));
            shortKeys.push_back(SortKey::bigEndian(bytes) | text.size());
        }
    if (allShort) {
        std::sort(shortKeys.begin(), shortKeys.end());
        shortKeys.erase(std::unique(shortKeys.begin(), shortKeys.end()), shortKeys.end());
        std::vector<std::string> out;
        out.reserve(shortKeys.size());
        for (const uint64_t key : shortKeys) {
            char bytes[7];
            const size_t length = key & 0xFF;
            for (size_t b = 0; b < length; ++b) bytes[b] = char(key >> (56 - 8 * b));
            out.emplace_back(bytes, length);
        }
        return out;
    }
    std::vector<SortKey> keys;
    keys.reserve(m_foundCount);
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
    out.reserve(m_foundCount);
    char joined[16];
    for (size_t i = 0; i < m_hit.size(); ++i)
        if (m_hit[i]) out.emplace_back(marked(joined, i));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- 3. the two scans

namespace {

// Calls f with the two flags as std::true_type / std::false_type, so that a
// scan loop is made once for each combination and tests neither per word.
template <class F>
decltype(auto) withFlags(bool a, bool b, F&& f) {
    if (a) return b ? f(std::true_type{}, std::true_type{}) : f(std::true_type{}, std::false_type{});
    return b ? f(std::false_type{}, std::true_type{}) : f(std::false_type{}, std::false_type{});
}

}  // namespace

template <class Lines>
ScanResult::LineCounts ScanResult::scanLines(Lines& reader) {
    const size_t reserve = size_t(std::max<int32_t>(VocabularyReserveLines(), 0));
    m_matches.reserve(reserve);
    if (!m_owner) {
        // The matched lines of a text in memory are never more than it.
        size_t bytes = reserve * 24;
        if (const std::string_view* text = VocabularyInMemory()) bytes = std::min(bytes, text->size());
        m_text.reserve(bytes);
    }
    return withFlags(m_reportsProgress, m_owner != nullptr, [&](auto reports, auto refers) {
        if (m_matcher) return scanLinesWith<reports(), refers()>(*m_matcher, reader);
        return scanLinesWith<reports(), refers()>(*m_sequence, reader);
    });
}

namespace {

// The words of a chunk matched together: a list's matcher takes them in
// one call, the extension matcher one by one.
template <class Matcher>
void matchChunk(Matcher& matcher, const std::string_view* words, size_t count, int* index) {
    if constexpr (std::is_same_v<Matcher, SyllableMatcher>) {
        matcher.matchEach(words, count, index);
    } else {
        for (size_t i = 0; i < count; ++i) index[i] = matcher.match(words[i]);
    }
}

// Words are matched this many at a time, then kept and reported one by one,
// each after an abort check, as if matched one by one.
constexpr size_t kChunk = 256;

}  // namespace

// NOTE: one loop for each matcher and progress setting, so that no word pays
// a branch on either; what a loop needs per word is kept in locals where it
// can be: the matcher is a call the compiler cannot see into, so a member is
// stored and loaded again around each word.
template <bool kReports, bool kRefers, class Matcher, class Lines>
ScanResult::LineCounts ScanResult::scanLinesWith(Matcher& matcher, Lines& source) {
    // NOTE: lines in memory are read through a copy of their reader: a local
    // whose address goes nowhere keeps its position in registers, where the
    // caller's would be stored and loaded again for every line.
    constexpr bool kCopied = std::is_copy_constructible_v<Lines>;
    std::conditional_t<kCopied, Lines, Lines&> reader = source;
    // NOTE: a header count of 0 (or a damaged, negative one) with lines after
    // it would make the percentage infinite; such a file reports 0 percent.
    const float percentPerLine = c_totalWords > 0 ? 100.f / float(c_totalWords) : 0.f;
    const char* const lines = m_lines.data();
    LineCounts counts;
    auto keep = [&](std::string_view line, int index, unsigned long number) __attribute__((always_inline)) {
        if (index >= 0) {
            uint32_t where;
            if constexpr (kRefers) {
                where = uint32_t(line.data() - lines);
            } else {
                // The result's offsets are 32-bit (see WordList).
                if (m_text.size() + line.size() > UINT32_MAX)
                    throw std::length_error("ScanResult: more than 4 GB of lines");
                where = uint32_t(m_text.size());
                m_text.insert(m_text.end(), line.begin(), line.end());
            }
            m_matches.push_back({where, uint32_t(line.size()), noteSyllable<Matcher, kReports>(index)});
        }
        if constexpr (kReports) {
            reportProgress(float(number) * percentPerLine, line);
        }
    };
    // The lines of a text in memory stay where they are and are matched a
    // chunk at a time; a file's lie in a buffer that the next line may
    // refill, and are matched one by one (copying them for a chunk took
    // longer than it saved).
    constexpr size_t kLines = std::is_same_v<Lines, MemoryLines> ? kChunk : 1;
    std::string_view chunk[kLines];
    unsigned long numbers[kLines];
    int index[kLines];
    size_t held = 0;
    auto keepChunk = [&] {
        matchChunk(matcher, chunk, held, index);
        for (size_t i = 0; i < held && !abortRequested(); ++i) keep(chunk[i], index[i], numbers[i]);
        held = 0;
    };
    std::string_view line;
    while (!abortRequested() && reader.next(line)) {
        ++counts.lines;
        // A vocabulary saved with CRLF line ends (twice converted: "\r\r\n");
        // and a line that is not UTF-8 would end up in results that are
        // shown and written as JSON.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!reader.validUtf8() && !isValidUtf8(line)) {
            ++counts.skipped;
            continue;
        }
        if constexpr (kLines == 1) {
            keep(line, matcher.match(line), counts.lines);
        } else {
            chunk[held] = line;
            numbers[held] = counts.lines;
            if (++held == kLines) keepChunk();
        }
    }
    if (held > 0 && !abortRequested()) keepChunk();
    if constexpr (kCopied) source = reader;
    return counts;
}

namespace {

template <class Lines>
bool scanLines(ScanResult& scan, Lines& reader) {
    const ScanResult::LineCounts counts = scan.scanLines(reader);
    if (counts.skipped > 0) pf::log("skipped %lu vocabulary lines that are not valid UTF-8", counts.skipped);
    if (reader.readFailed()) {
        pf::log("reading the working vocabulary %s failed; the search fails", c_work_vocabulary_path.c_str());
        return false;
    }
    if (counts.lines == 0 && c_totalWords > 0 && !abortRequested()) {
        pf::log("the working vocabulary %s holds no line, but its header counts %d words; the search fails",
                c_work_vocabulary_path.c_str(), c_totalWords);
        return false;
    }
    return true;
}

}  // namespace

bool scanVocabulary(ScanResult& scan) {
    if (const std::string_view* text = VocabularyInMemory()) {
        MemoryLines lines(*text, VocabularyInMemoryIsValidUtf8());
        scan.referToLines(*text, VocabularyInMemoryOwner());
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

void scanPreviousWords(ScanResult& scan, const WordList& words) { scan.scanPrevious(words); }

void ScanResult::scanPrevious(const WordList& words) {
    // At most every pair matches: reserved exactly, so a small previous
    // result takes no vocabulary-sized block of fresh memory.
    m_matches.reserve(words.size());
    withFlags(m_reportsProgress, false, [&](auto reports, auto) {
        if (m_matcher) scanPreviousWith<reports()>(*m_matcher, words);
        else scanPreviousWith<reports()>(*m_sequence, words);
    });
}

// Per pair only where its word lies is read, not its syllable, and a match is
// the kept pair's entry as it will be (see compactPrevious).
template <bool kReports, class Matcher>
void ScanResult::scanPreviousWith(Matcher& matcher, const WordList& words) {
    const WordList::Entry* entries = words.entries().data();
    const char* text = words.text().data();
    const size_t count = words.size();
    const float percentPerPair = 100.f / float(count);
    if constexpr (!std::is_same_v<Matcher, SyllableMatcher>) {
        // NOTE: the extension matcher takes its words one by one anyway; a
        // chunk's views and results, made and read in turn, made the fourth
        // and fifth presses of C V C V C some 4 % slower.
        for (size_t i = 0; i < count && !abortRequested(); ++i) {
            const WordList::Entry pair = entries[i];
            const std::string_view word(text + pair.word, pair.length);
            // A pair with an empty word is not tested, but still reported.
            if (pair.length != 0)
                if (const int index = matcher.match(word); index >= 0)
                    m_matches.push_back({pair.word, pair.length, noteSyllable<Matcher, kReports>(index)});
            if constexpr (kReports) reportProgress(float(i) * percentPerPair, word);
        }
        return;
    }
    std::string_view chunk[kChunk];
    int index[kChunk];
    for (size_t first = 0; first < count && !abortRequested(); first += kChunk) {
        const size_t held = std::min(kChunk, count - first);
        for (size_t i = 0; i < held; ++i)
            chunk[i] = std::string_view(text + entries[first + i].word, entries[first + i].length);
        matchChunk(matcher, chunk, held, index);
        for (size_t i = 0; i < held && !abortRequested(); ++i) {
            const WordList::Entry pair = entries[first + i];
            // A pair with an empty word is not tested, but still reported.
            if (pair.length != 0 && index[i] >= 0) {
                m_matches.push_back({pair.word, pair.length, noteSyllable<Matcher, kReports>(index[i])});
            }
            if constexpr (kReports) {
                reportProgress(float(first + i) * percentPerPair, chunk[i]);
            }
        }
    }
}
