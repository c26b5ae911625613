#include "engine/PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "engine/EngineEvents.h"
#include "engine/ExtensionMatcher.h"
#include "engine/ForbiddenPairIndex.h"
#include "engine/LargePages.h"
#include "engine/LineReader.h"
#include "engine/ResultCache.h"
#include "engine/SyllableMatcher.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

const std::string kNoText;

bool aborted()
{
    return m_abortParseAsync.load(std::memory_order_relaxed);
}

// The first 16 bytes of a syllable, zero-padded: the source every candidate
// made from it is copied from.
struct SyllableHead {
    char bytes[16];

    static SyllableHead of(const std::string& s)
    {
        SyllableHead head{};
        std::memcpy(head.bytes, s.data(), std::min<size_t>(s.size(), 16));
        return head;
    }
};

// Appends s + x, `head` being the head of s. The usual syllable is short
// enough for the string's own buffer; it is constructed from a constant
// length of the head, so every copy is a fixed-size move instead of a library
// call (one per candidate adds up over 700,000 of them), then x is put in and
// the string cut to its length. NOTE: the head comes from a table written
// before the loop; joining the parts in a scratch buffer first and reading
// that back stalled on every candidate (the wide load cannot be forwarded
// from the narrower stores just made).
void appendJoined(std::vector<std::string>& list, const SyllableHead& head, const std::string& s,
                  const std::string& x)
{
    const size_t length = s.size() + x.size();
    if (length <= 15) {
        std::string& joined = list.emplace_back(head.bytes, 15);
        if (x.size() == 2)
            std::memcpy(joined.data() + s.size(), x.data(), 2);
        else
            std::memcpy(joined.data() + s.size(), x.data(), x.size());
        joined.resize(length);
        return;
    }
    list.emplace_back().reserve(length);
    list.back().append(s).append(x);
}

using ProgressHook = decltype(WorkerHooks::setProgress);

// The progress of the syllable steps; the percent per step is worked out
// once per extension, as m_totalSyllables stays fixed meanwhile. NOTE: five
// wildcards take some 950,000 steps; when no progress hook is installed the
// call into the empty one is left out.
class SyllableSteps {
public:
    SyllableSteps()
        : m_setProgress(progressReported() ? &workerHooks().setProgress : nullptr),
          m_percentPerStep(100.f / m_totalSyllables)
    {
    }
    void step()
    {
        ++m_currentSyllable;
        if (m_setProgress)
            (*m_setProgress)(float(m_currentSyllable) * m_percentPerStep, 0, 0, kNoText);
    }
    bool reported() const { return m_setProgress != nullptr; }
    // Steps nobody is told of.
    void skip(size_t steps) { m_currentSyllable += int64_t(steps); }

private:
    const ProgressHook* m_setProgress;
    float m_percentPerStep;
};

// Case of a single alternative: every syllable grows by it, unvalidated.
// Calls grow(j) for syllable j in order, one step each, unless aborted
// before the first; stops after the step that sees an abort. Returns how
// many syllables grew.
template <class Grow>
size_t growEach(size_t syllables, Grow&& grow)
{
    if (aborted())
        return 0;
    SyllableSteps steps;
    for (size_t j = 0; j < syllables; ++j) {
        grow(j);
        steps.step();
        if (aborted())
            return j + 1;
    }
    return syllables;
}

void appendToEach(std::vector<std::string>& syllables, const std::string& x)
{
    growEach(syllables.size(), [&](size_t j) { syllables[j] += x; });
}

// The same into a flat list, which cannot grow its texts in place: `out` is
// built from `syllables`, those after an abort copied as they were.
void appendToEach(const SyllableList& syllables, const std::string& x, SyllableList& out)
{
    out.clear();
    out.reserve(syllables.size(), syllables.bytes() + syllables.size() * x.size());
    size_t grown = growEach(syllables.size(), [&](size_t j) { out.appendJoined(syllables[j], x); });
    for (size_t j = grown; j < syllables.size(); ++j)
        out.push_back(syllables[j]);
}

// The usual seam of a candidate, a syllable ending in a letter of the D0/D1
// rows followed by a one-letter alternative, is decided by those two letters
// alone (see ForbiddenPairIndex::occursAcrossSeam); kSlowSeam marks a
// syllable whose seam must be looked at in full.
constexpr uint8_t kSlowSeam = 0x80;

uint8_t lastLetterIndex(std::string_view s)
{
    if (s.size() < 2)
        return kSlowSeam;
    const auto lead = static_cast<unsigned char>(s[s.size() - 2]);
    const auto trail = static_cast<unsigned char>(s[s.size() - 1]);
    if ((lead & 0xFE) != 0xD0 || (trail & 0xC0) != 0x80)
        return kSlowSeam;
    return uint8_t((lead & 1) << 6 | (trail & 0x3F));
}

// For an alternative x, whether the letter of each last-letter index followed
// by x crosses a forbidden pair; empty when x is not one such letter or the
// pairs are not all of such letters.
std::vector<char> seamTable(const ForbiddenPairIndex& forbidden, const std::string& x)
{
    if (!forbidden.seamNeedsLastLetterOnly() || x.size() != 2 || lastLetterIndex(x) == kSlowSeam)
        return {};
    std::vector<char> table(128);
    for (unsigned i = 0; i < 128; ++i) {
        const char head[2] = {char(0xD0 | (i >> 6)), char(0x80 | (i & 0x3F))};
        table[i] = forbidden.occursAcrossSeam(std::string_view(head, 2), x);
    }
    return table;
}

// Case of several alternatives: alternative-major combination, dropping the
// candidates validateSyllable rejects. A candidate s + x is valid exactly
// when s and x are valid alone and no forbidden pair crosses their seam, so
// each part is checked once and each candidate only at the seam, in the
// usual case by one table look-up.
//
// The walk over the candidates of one alternative - abort check, limit,
// skipped count and progress step for each, in order - carries a call into
// the progress hook per candidate, which keeps everything else out of
// registers. So each alternative's block goes in three passes: the validity of
// every candidate, then build(x, valid, room) takes the valid ones (at most
// `room`), then the walk itself. A walk stopped by an abort leaves `kept`
// candidates taken in all, and truncate(kept) drops what the block built past
// them. False, without the log line, when the list would hold more than
// `limit` entries.
template <class List, class Build, class Truncate>
bool combineBlocks(const List& syllables, const std::vector<std::string>& alternatives, size_t limit, Build&& build,
                   Truncate&& truncate)
{
    const ForbiddenPairIndex& forbidden = ForbiddenPairIndex::instance();
    // Per syllable: its last-letter index, kSlowSeam, or kInvalid when a
    // forbidden pair occurs in it alone.
    constexpr uint8_t kInvalid = 0xFF;
    std::vector<uint8_t> seam(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j)
        seam[j] = forbidden.occursIn(syllables[j]) ? kInvalid : lastLetterIndex(syllables[j]);
    std::vector<uint8_t> valid(syllables.size());
    size_t kept = 0;
    int skipped = 0;
    SyllableSteps steps;
    for (size_t xi = 0; xi < alternatives.size() && !aborted(); ++xi) {
        const std::string& x = alternatives[xi];
        const bool alternativeValid = !forbidden.occursIn(x);
        const std::vector<char> table = seamTable(forbidden, x);
        size_t validCount = 0;
        if (!alternativeValid) {
            std::fill(valid.begin(), valid.end(), 0);
        } else {
            // Last-letter indices (below kSlowSeam) go through the table; the
            // rare others are looked at in full.
            const char* seamOk = table.empty() ? nullptr : table.data();
            for (size_t j = 0; j < syllables.size(); ++j) {
                const uint8_t at = seam[j];
                if (at < kSlowSeam && seamOk)
                    valid[j] = !seamOk[at];
                else
                    valid[j] = at != kInvalid && !forbidden.occursAcrossSeam(syllables[j], x);
                validCount += valid[j];
            }
        }
        build(xi, valid, limit - kept);
        // Unreported steps are taken a block at a time; an abort from another
        // thread then ends the walk at a block's end instead of a step's. A
        // block that reaches the limit is walked step by step below.
        if (!steps.reported() && kept + validCount <= limit) {
            if (aborted()) {
                truncate(kept);
                break;
            }
            kept += validCount;
            skipped += int(syllables.size() - validCount);
            steps.skip(syllables.size());
            continue;
        }
        for (size_t j = 0; j < syllables.size(); ++j) {
            if (aborted()) {
                truncate(kept);
                break;
            }
            const bool v = valid[j];
            if (kept + v > limit)
                return false;
            kept += v;
            skipped += !v;
            steps.step();
        }
    }
    pf::log("syllables skiped %i from %lu", skipped,
            static_cast<unsigned long>(alternatives.size() * syllables.size()));
    return true;
}

// The combination built into `out`; false when it would hold more than
// `limit` entries.
bool combine(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
             std::vector<std::string>& out)
{
    std::vector<SyllableHead> heads(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j)
        heads[j] = SyllableHead::of(syllables[j]);
    out.clear();
    out.reserve(std::min(alternatives.size() * syllables.size(), limit + 1));
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            for (size_t j = 0; j < syllables.size() && room > 0; ++j)
                if (valid[j]) {
                    appendJoined(out, heads[j], syllables[j], alternatives[x]);
                    --room;
                }
        },
        [&](size_t kept) { out.resize(kept); });
}

bool combine(const SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit,
             SyllableList& out)
{
    // Room for every candidate (a list cut short by the limit gets its share).
    const size_t candidates = alternatives.size() * syllables.size();
    size_t alternativeBytes = 0;
    for (const std::string& x : alternatives)
        alternativeBytes += x.size();
    const size_t entries = std::min(candidates, limit + 1);
    const double bytes = double(alternatives.size() * syllables.bytes() + syllables.size() * alternativeBytes);
    out.clear();
    out.reserve(entries, size_t(bytes * double(entries) / double(std::max<size_t>(candidates, 1))));
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            out.appendExtensions(syllables, valid.data(), alternatives[x], room);
        },
        [&](size_t kept) { out.truncate(kept); });
}

// preparePatterns from `syllables` into `out`.
template <class List>
bool extend(const List& syllables, const std::vector<std::string>& alternatives, size_t limit, List& out)
{
    if (alternatives.size() == 1) {
        if (syllables.empty()) {
            out = List{alternatives[0]};
        } else if constexpr (std::is_same_v<List, SyllableList>) {
            appendToEach(syllables, alternatives[0], out);
        } else {
            out = syllables;
            appendToEach(out, alternatives[0]);
        }
        return true;
    }
    if (syllables.empty()) {
        if (alternatives.size() > limit)
            return false;
        out = List(alternatives);
        return true;
    }
    return combine(syllables, alternatives, limit, out);
}

// The same extension of the previous active syllables, only marked in the
// matcher that searches them; `kept` counts the candidates kept. Requires a
// usable matcher (so syllables and alternatives are not empty).
bool extendMarked(const std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                  size_t limit, ExtensionMatcher& matcher, size_t& kept)
{
    kept = 0;
    if (alternatives.size() == 1) {
        kept = growEach(syllables.size(), [&](size_t j) { matcher.keep(0, j); });
        return true;
    }
    // Marks past an abort do no harm: the matcher is then not used.
    return combineBlocks(
        syllables, alternatives, limit,
        [&](size_t x, const std::vector<uint8_t>& valid, size_t room) {
            for (size_t j = 0; j < syllables.size() && room > 0; ++j)
                if (valid[j]) {
                    matcher.keep(x, j);
                    ++kept;
                    --room;
                }
        },
        [](size_t) {});
}

// NOTE: a shrink moves every entry to a new allocation (for the 720,000
// syllables of five wildcards that is 7 MB written and faulted in again);
// below a quarter of spare room the memory saved is not worth that.
template <class List>
void releaseSpareCapacity(List& list)
{
    if (list.capacity() - list.size() > list.capacity() / 4)
        list.shrink_to_fit();
}

// Collects the matches of one scan. A match is only noted (which word,
// which syllable); the pairs are built once the scan has completed, so an
// aborted scan costs no string copies and a further element can move the
// words out of the previous result instead of copying them.
//
// The syllables are either a built list (a match is a list index) or the
// candidates an extension matcher marked (a match is a candidate key, its
// text the previous syllable and the alternative joined).
class ScanResult {
public:
    explicit ScanResult(const std::vector<std::string>& syllables)
        : m_syllables(&syllables), m_matcher(std::in_place, syllables), m_hit(syllables.size())
    {
        reserveMatches();
    }
    ScanResult(const ExtensionMatcher& extension, const std::vector<std::string>& previous,
               const std::vector<std::string>& alternatives)
        : m_extension(&extension), m_sequence(std::in_place, extension), m_previous(&previous),
          m_alternatives(&alternatives), m_hit(extension.candidates())
    {
        m_previousHeads.reserve(previous.size());
        for (const std::string& s : previous)
            m_previousHeads.push_back(SyllableHead::of(s));
        reserveMatches();
    }

    // Room for the text of `lines` matched lines of a usual length.
    void reserveText(int32_t lines) { m_text.reserve(size_t(std::max<int32_t>(lines, 0)) * 24); }
    // A vocabulary line; its text is kept in one buffer for all matches.
    void testLine(std::string_view line)
    {
        if (note(line, m_text.size()))
            m_text.insert(m_text.end(), line.begin(), line.end());
    }
    // Pair `i` of the previous result.
    void testPrevious(const std::vector<WordPair>& words, size_t i) { note(words[i].first, i); }

    void reportProgress(float percent, const std::string& word) const
    {
        if (m_reportsProgress)
            workerHooks().setProgress(percent, m_matches.size(), m_found, word);
    }
    void reportProgress(float percent, std::string_view word) const
    {
        if (m_reportsProgress)
            workerHooks().setProgress(percent, m_matches.size(), m_found, std::string(word));
    }

    std::vector<WordPair> takeLines() const
    {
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
    // Turns the previous result into this one in place: the matches are a
    // subsequence of `words` in order, so each pair moves forward or stays.
    // A fresh list would cost a new allocation of every pair and the page
    // faults of touching it.
    void compactPrevious(std::vector<WordPair>& words) const
    {
        // NOTE: a built list of syllables lies scattered over megabytes; a
        // look-up a few matches ahead hides most of the cache misses.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < m_matches.size(); ++k) {
            if (m_syllables && k + kAhead < m_matches.size())
                __builtin_prefetch(&(*m_syllables)[m_matches[k + kAhead].syllable]);
            if (m_matches[k].word != k)
                words[k].first = std::move(words[m_matches[k].word].first);
            assignSyllable(words[k].second, m_matches[k].syllable);
        }
        words.resize(m_matches.size());
        releaseSpareCapacity(words);
    }

    // The matched syllables in ascending byte order, without repeats.
    std::vector<std::string> found() const
    {
        if (m_extension && strictlyAscending(*m_previous))
            return foundInCandidateOrder();
        return m_syllables ? foundBySortKeys() : sortedByText();
    }

private:
    // A text of up to 16 bytes as two big-endian words, zero-padded, and its
    // length: comparing (high, low, length) is comparing the bytes, as a
    // shorter text that pads equal to a longer one is its prefix.
    struct SortKey {
        uint64_t high, low;
        uint32_t length;
        int index;

        static SortKey of(const std::string& text, int index)
        {
            unsigned char bytes[16] = {};
            std::memcpy(bytes, text.data(), std::min<size_t>(text.size(), 16));
            return {bigEndian(bytes), bigEndian(bytes + 8), uint32_t(text.size()), index};
        }
        static uint64_t bigEndian(const unsigned char* p)
        {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i)
                v = v << 8 | p[i];
            return v;
        }
        bool operator<(const SortKey& o) const
        {
            return high != o.high ? high < o.high : low != o.low ? low < o.low : length < o.length;
        }
        bool sameText(const SortKey& o) const { return high == o.high && low == o.low && length == o.length; }
    };

    void reserveMatches() { m_matches.reserve(std::max<int32_t>(c_totalWords, 0)); }

    // The text of a match: a list index, or a candidate key.
    void assignSyllable(std::string& to, int index) const
    {
        if (m_syllables) {
            to = (*m_syllables)[size_t(index)];
            return;
        }
        assignCandidate(to, ExtensionMatcher::previousOf(index), ExtensionMatcher::alternativeOf(index));
    }
    // P[j] + X[x]: at most five letters and one more, so always within the
    // string's own buffer; joined from the fixed-size head of P[j] and the
    // two bytes of the letter, without a library call.
    void assignCandidate(std::string& to, size_t j, size_t x) const
    {
        char joined[16];
        std::memcpy(joined, m_previousHeads[j].bytes, 16);
        const size_t length = (*m_previous)[j].size();
        std::memcpy(joined + length, (*m_alternatives)[x].data(), 2);
        to.assign(joined, length + 2);
    }
    // Where a match is marked in m_hit.
    size_t hitIndex(int index) const { return m_extension ? m_extension->denseIndex(index) : size_t(index); }
    // The text of the syllable marked at m_hit[i].
    void assignMarked(std::string& to, size_t i) const
    {
        if (m_syllables) {
            to = (*m_syllables)[i];
            return;
        }
        const size_t previous = m_previous->size();
        assignCandidate(to, i % previous, i / previous);
    }

    static bool strictlyAscending(const std::vector<std::string>& list)
    {
        for (size_t i = 1; i < list.size(); ++i)
            if (!(list[i - 1] < list[i]))
                return false;
        return true;
    }

    // The previous syllables are sorted, without repeats, and of one length,
    // so their extensions in ascending byte order are those of each previous
    // syllable in turn, by the letter added: no sort is needed.
    std::vector<std::string> foundInCandidateOrder() const
    {
        const std::vector<size_t> letters = m_extension->alternativesInByteOrder();
        const size_t previous = m_previous->size();
        std::vector<std::string> out;
        out.reserve(m_found);
        for (size_t j = 0; j < previous; ++j)
            for (size_t x : letters)
                if (m_hit[x * previous + j])
                    assignCandidate(out.emplace_back(), j, x);
        return out;
    }

    // NOTE: five wildcards match some 18,000 syllables; sorting them as
    // strings costs a library compare per step, so syllables of up to 16
    // bytes are sorted by packed keys instead (see SortKey).
    std::vector<std::string> foundBySortKeys() const
    {
        std::vector<SortKey> keys;
        keys.reserve(m_found);
        bool packable = true;
        for (size_t i = 0; i < m_hit.size() && packable; ++i)
            if (m_hit[i]) {
                packable = (*m_syllables)[i].size() <= 16;
                keys.push_back(SortKey::of((*m_syllables)[i], int(i)));
            }
        if (!packable)
            return sortedByText();
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> out;
        out.reserve(keys.size());
        for (size_t k = 0; k < keys.size(); ++k)
            if (k == 0 || !keys[k].sameText(keys[k - 1]))
                out.push_back((*m_syllables)[keys[k].index]);
        return out;
    }

    std::vector<std::string> sortedByText() const
    {
        std::vector<std::string> out;
        out.reserve(m_found);
        for (size_t i = 0; i < m_hit.size(); ++i)
            if (m_hit[i])
                assignMarked(out.emplace_back(), i);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    struct Match {
        size_t word;  // offset into m_text, or index into the previous result
        int syllable;
    };

    bool note(std::string_view word, size_t where)
    {
        int index = m_matcher ? m_matcher->match(word) : m_sequence->match(word);
        if (index < 0)
            return false;
        m_matches.push_back({where, index});
        char& hit = m_hit[hitIndex(index)];
        m_found += !hit;
        hit = 1;
        return true;
    }

    // A built list and its matcher, or
    const std::vector<std::string>* m_syllables = nullptr;
    std::optional<SyllableMatcher> m_matcher;
    // the extension matcher and the parts of its candidates (m_hit by their
    // dense index).
    const ExtensionMatcher* m_extension = nullptr;
    std::optional<ExtensionMatcher::Sequence> m_sequence;
    const std::vector<std::string>* m_previous = nullptr;
    const std::vector<std::string>* m_alternatives = nullptr;
    std::vector<SyllableHead> m_previousHeads;
    const bool m_reportsProgress = progressReported();
    std::vector<char> m_hit;
    unsigned long m_found = 0;
    std::vector<Match, LargePageAllocator<Match>> m_matches;
    std::vector<char, LargePageAllocator<char>> m_text;
};

void scanVocabulary(ScanResult& scan)
{
    LineReader reader(c_work_vocabulary_path);
    std::string_view line;
    unsigned long lines = 0;
    // NOTE: a header count of 0 (or a damaged, negative one) with lines after
    // it would make the percentage infinite; such a file reports 0 percent.
    const float percentPerLine = c_totalWords > 0 ? 100.f / float(c_totalWords) : 0.f;
    scan.reserveText(c_totalWords);
    while (!aborted() && reader.next(line)) {
        scan.testLine(line);
        ++lines;
        scan.reportProgress(float(lines) * percentPerLine, line);
    }
}

void scanPreviousWords(ScanResult& scan, const std::vector<WordPair>& words)
{
    const float percentPerPair = 100.f / float(words.size());
    // NOTE: the words' bytes lie in their own allocations; touching each for
    // the first time in the scan missed the cache once per word, so the
    // bytes of a word some pairs ahead are fetched early.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < words.size() && !aborted(); ++i) {
        if (i + kAhead < words.size())
            __builtin_prefetch(words[i + kAhead].first.data());
        // A pair with an empty word is not tested, but still reported.
        const std::string& word = words[i].first;
        if (!word.empty())
            scan.testPrevious(words, i);
        scan.reportProgress(float(i) * percentPerPair, word);
    }
}

// False when the read ended as aborted (an unusable file, or an abort before
// the request was touched).
bool readCachedResult(WordsData& request, const std::string& path)
{
    workerHooks().setCacheReading();
    const bool completed = readSavedPatterns(request, path, true);
    pf::log("Saved wordData result\t\t %lu - %lu - %lu", static_cast<unsigned long>(request.words.size()),
            static_cast<unsigned long>(request.fullPatterns.size()),
            static_cast<unsigned long>(request.activePatterns.size()));
    return completed;
}

// Ends a preparation whose syllables would exceed the limit: the search ends
// as aborted and the request is marked for the builder's message.
bool tooLong(WordsData& request)
{
    pf::log("pattern %s is too long: more than %lu syllables", request.nextName.c_str(),
            static_cast<unsigned long>(kMaxFullPatterns));
    request.tooLong = true;
    m_abortParseAsync.store(true);
    return false;
}

// A further element searches the extensions of the previous active
// syllables; for syllables of four letters and more that beats hashing every
// window (shorter ones go to direct tables anyway). Null when not usable.
std::unique_ptr<ExtensionMatcher> extensionMatcher(const WordsData& request)
{
    if (request.words.empty())
        return nullptr;
    auto matcher = std::make_unique<ExtensionMatcher>(request.activePatterns, request.elementAlternatives);
    if (!matcher->usable() || matcher->letters() < 4)
        return nullptr;
    return matcher;
}

// The new element's syllables: F into `F`, and the extended active
// syllables either built into `A` or, with a matcher, marked in it (their
// number in `activeCount`). False when aborted or too long.
// NOTE: an abort while F is extended must end the preparation there; A is
// not extended (and logs no skipped syllables) after it.
bool prepareSyllables(WordsData& request, SyllableList& F, std::vector<std::string>& A,
                      ExtensionMatcher* matcher, size_t& activeCount)
{
    if (aborted())
        return false;
    if (!extend(request.fullPatterns, request.elementAlternatives, kMaxFullPatterns, F))
        return tooLong(request);
    if (aborted())
        return false;
    bool withinLimit;
    if (matcher) {
        withinLimit =
            extendMarked(request.activePatterns, request.elementAlternatives, kMaxFullPatterns, *matcher, activeCount);
    } else {
        withinLimit = extend(request.activePatterns, request.elementAlternatives, kMaxFullPatterns, A);
        activeCount = A.size();
    }
    if (!withinLimit)
        return tooLong(request);
    return !aborted();
}

bool search(WordsData& request)
{
    workerHooks().setupInfo(0, 0);
    m_currentSyllable = 0;
    m_totalSyllables = float(request.elementAlternatives.size()) *
                       float(request.fullPatterns.size() + request.activePatterns.size());
    std::unique_ptr<ExtensionMatcher> matcher = extensionMatcher(request);
    SyllableList F;
    std::vector<std::string> A;
    size_t activeCount = 0;
    if (!prepareSyllables(request, F, A, matcher.get(), activeCount))
        return false;
    workerHooks().tickTimer("prepare words and parse async", true, "patterns prepared");
    pf::log("Before parse W:%i, F:%lu, A:%lu", c_totalWords, static_cast<unsigned long>(F.size()),
            static_cast<unsigned long>(activeCount));

    const bool firstElement = request.words.empty();
    // The previous active syllables stay in the request until the scan is done:
    // marked candidates are made of them.
    std::optional<ScanResult> scan;
    if (matcher)
        scan.emplace(*matcher, request.activePatterns, request.elementAlternatives);
    else
        scan.emplace(A);
    if (firstElement)
        scanVocabulary(*scan);
    else
        scanPreviousWords(*scan, request.words);
    if (aborted())
        return false;
    request.name = request.nextName;
    if (firstElement)
        request.words = scan->takeLines();
    else
        scan->compactPrevious(request.words);
    request.fullPatterns = std::move(F);
    releaseSpareCapacity(request.fullPatterns);
    request.activePatterns = scan->found();
    pf::log("After parse W:%lu, f:%lu, A:%lu", static_cast<unsigned long>(request.words.size()),
            static_cast<unsigned long>(request.fullPatterns.size()),
            static_cast<unsigned long>(request.activePatterns.size()));
    return true;
}

}  // namespace

bool GetWordsListAsync(const std::shared_ptr<WordsData>& request)
{
    if (!startWorker("GetWordsListAsync"))
        return false;
    std::thread([request]() mutable { getListAsync(std::move(request)); }).detach();
    return true;
}

bool runSearch(WordsData& request)
{
    return search(request);
}

void AbortParseAsync()
{
    if (m_parseInProcess.load())
        m_abortParseAsync.store(true);
}

void getListAsync(std::shared_ptr<WordsData> request)
{
    request->tooLong = false;
    std::string path = c_patternsFolder + request->nextName;
    // NOTE: the event follows what happened to the request, not the abort
    // flag read at the end: an abort that lands after the last check (while
    // the result is moved in or the cache file is written) leaves a request
    // that holds the new result, and telling the builder to drop the element
    // then would leave the pattern one element short of its result.
    bool updated;
    if (pf::FileUtils::getInstance().isFileExist(path)) {
        updated = readCachedResult(*request, path);
    } else {
        updated = search(*request);
        if (updated)
            saveWordsData(*request);
    }
    finishWorker();
    // The posted task holds the last worker-side reference, so the request
    // outlives the dispatch and is released on the main thread.
    postEngineEvent(updated ? EVENT_PATTERN_CHANGE : EVENT_PATTERN_REMOVE_LAST, std::move(request));
}

bool preparePatterns(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                     size_t limit)
{
    std::vector<std::string> extended;
    if (!extend(syllables, alternatives, limit, extended))
        return false;
    syllables = std::move(extended);
    return true;
}

bool preparePatterns(SyllableList& syllables, const std::vector<std::string>& alternatives, size_t limit)
{
    SyllableList extended;
    if (!extend(syllables, alternatives, limit, extended))
        return false;
    syllables = std::move(extended);
    return true;
}
