#include "engine/PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/EngineEvents.h"
#include "engine/ExtensionMatcher.h"
#include "engine/ForbiddenPairIndex.h"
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

// Appends s + x. The usual syllable is short enough for the string's own
// buffer; it is built in a 16-byte scratch and constructed from a constant
// length, so every copy is a fixed-size move instead of a library call (one
// per candidate adds up over 700,000 of them), then cut to its length.
void appendJoined(std::vector<std::string>& list, const std::string& s, const std::string& x)
{
    const size_t length = s.size() + x.size();
    if (length <= 15) {
        char joined[16] = {};
        std::memcpy(joined, s.data(), s.size());
        std::memcpy(joined + s.size(), x.data(), x.size());
        list.emplace_back(joined, 15).resize(length);
        return;
    }
    list.emplace_back().reserve(length);
    list.back().append(s).append(x);
}

using ProgressHook = decltype(WorkerHooks::setProgress);

// The progress of the syllable steps; the percent per step is worked out
// once per extension, as m_totalSyllables stays fixed meanwhile.
class SyllableSteps {
public:
    SyllableSteps() : m_setProgress(workerHooks().setProgress), m_percentPerStep(100.f / m_totalSyllables) {}
    void step()
    {
        ++m_currentSyllable;
        m_setProgress(float(m_currentSyllable) * m_percentPerStep, 0, 0, kNoText);
    }

private:
    const ProgressHook& m_setProgress;
    float m_percentPerStep;
};

// Case of a single alternative: every syllable grows by it, unvalidated.
void appendToEach(std::vector<std::string>& syllables, const std::string& x)
{
    if (aborted())
        return;
    SyllableSteps steps;
    for (std::string& s : syllables) {
        s += x;
        steps.step();
        if (aborted())
            break;
    }
}

// The usual seam of a candidate, a syllable ending in a letter of the D0/D1
// rows followed by a one-letter alternative, is decided by those two letters
// alone (see ForbiddenPairIndex::occursAcrossSeam); kSlowSeam marks a
// syllable whose seam must be looked at in full.
constexpr uint8_t kSlowSeam = 0x80;

uint8_t lastLetterIndex(const std::string& s)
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
// usual case by one table look-up. When `candidateIndex` is given, it
// receives for candidate number x * |L| + j the index of s + x in the new
// list, or -1.
bool combine(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
             std::vector<int32_t>* candidateIndex)
{
    const ForbiddenPairIndex& forbidden = ForbiddenPairIndex::instance();
    // Per syllable: its last-letter index, kSlowSeam, or kInvalid when a
    // forbidden pair occurs in it alone.
    constexpr uint8_t kInvalid = 0xFF;
    std::vector<uint8_t> seam(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j)
        seam[j] = forbidden.occursIn(syllables[j]) ? kInvalid : lastLetterIndex(syllables[j]);
    const size_t candidates = alternatives.size() * syllables.size();
    if (candidateIndex)
        candidateIndex->assign(candidates, -1);
    std::vector<std::string> combined;
    combined.reserve(std::min(candidates, limit + 1));
    int skipped = 0;
    SyllableSteps steps;
    for (size_t xi = 0; xi < alternatives.size(); ++xi) {
        const std::string& x = alternatives[xi];
        const bool alternativeValid = !forbidden.occursIn(x);
        const std::vector<char> table = seamTable(forbidden, x);
        for (size_t j = 0; j < syllables.size(); ++j) {
            if (aborted())
                break;
            const std::string& s = syllables[j];
            bool valid = alternativeValid && seam[j] != kInvalid;
            if (valid)
                valid = seam[j] != kSlowSeam && !table.empty() ? !table[seam[j]] : !forbidden.occursAcrossSeam(s, x);
            if (valid) {
                if (combined.size() == limit)
                    return false;
                if (candidateIndex)
                    (*candidateIndex)[xi * syllables.size() + j] = int32_t(combined.size());
                appendJoined(combined, s, x);
            } else {
                ++skipped;
            }
            steps.step();
        }
    }
    pf::log("syllables skiped %i from %lu", skipped, static_cast<unsigned long>(candidates));
    syllables = std::move(combined);
    return true;
}

// preparePatterns, optionally noting where each candidate went (see combine;
// with one alternative candidate j is syllable j).
bool extend(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
            std::vector<int32_t>* candidateIndex)
{
    if (alternatives.size() == 1) {
        if (syllables.empty()) {
            syllables = {alternatives[0]};
            return true;
        }
        if (candidateIndex) {
            candidateIndex->resize(syllables.size());
            for (size_t j = 0; j < syllables.size(); ++j)
                (*candidateIndex)[j] = int32_t(j);
        }
        appendToEach(syllables, alternatives[0]);
        return true;
    }
    if (syllables.empty()) {
        if (alternatives.size() > limit)
            return false;
        syllables = alternatives;
        return true;
    }
    return combine(syllables, alternatives, limit, candidateIndex);
}

// NOTE: a shrink moves every entry to a new allocation (for the 720,000
// syllables of five wildcards that is 23 MB written and faulted in again);
// below a quarter of spare room the memory saved is not worth that.
template <class T>
void releaseSpareCapacity(std::vector<T>& list)
{
    if (list.capacity() - list.size() > list.capacity() / 4)
        list.shrink_to_fit();
}

// Collects the matches of one scan. A match is only noted (which word,
// which syllable); the pairs are built once the scan has completed, so an
// aborted scan costs no string copies and a further element can move the
// words out of the previous result instead of copying them.
class ScanResult {
public:
    // `extension`, when usable, stands for the matcher of `syllables`.
    ScanResult(const std::vector<std::string>& syllables, ExtensionMatcher extension)
        : m_syllables(syllables), m_extension(std::move(extension)), m_hit(syllables.size())
    {
        if (!m_extension.usable())
            m_matcher.emplace(syllables);
        m_matches.reserve(std::max<int32_t>(c_totalWords, 0));
    }

    // A vocabulary line; its text is kept in one buffer for all matches.
    void testLine(const std::string& line)
    {
        if (note(line, m_text.size()))
            m_text.append(line);
    }
    // Pair `i` of the previous result.
    void testPrevious(const std::vector<WordPair>& words, size_t i) { note(words[i].first, i); }

    void reportProgress(float percent, const std::string& word) const
    {
        workerHooks().setProgress(percent, m_matches.size(), m_found, word);
    }

    std::vector<WordPair> takeLines() const
    {
        std::vector<WordPair> out;
        out.reserve(m_matches.size());
        for (size_t k = 0; k < m_matches.size(); ++k) {
            size_t end = k + 1 < m_matches.size() ? m_matches[k + 1].word : m_text.size();
            out.emplace_back(m_text.substr(m_matches[k].word, end - m_matches[k].word),
                             m_syllables[m_matches[k].syllable]);
        }
        return out;
    }
    // Turns the previous result into this one in place: the matches are a
    // subsequence of `words` in order, so each pair moves forward or stays.
    // A fresh list would cost a new allocation of every pair and the page
    // faults of touching it.
    void compactPrevious(std::vector<WordPair>& words) const
    {
        // NOTE: the syllables lie scattered over a list of megabytes; a look-up
        // a few matches ahead hides most of the cache misses.
        constexpr size_t kAhead = 8;
        for (size_t k = 0; k < m_matches.size(); ++k) {
            if (k + kAhead < m_matches.size())
                __builtin_prefetch(&m_syllables[m_matches[k + kAhead].syllable]);
            if (m_matches[k].word != k)
                words[k].first = std::move(words[m_matches[k].word].first);
            words[k].second = m_syllables[m_matches[k].syllable];
        }
        words.resize(m_matches.size());
        releaseSpareCapacity(words);
    }

    // The matched syllables in ascending byte order, without repeats.
    // NOTE: five wildcards match some 18,000 syllables; sorting them as
    // strings costs a library compare per step, so syllables of up to 16
    // bytes are sorted by packed keys instead (see SortKey).
    std::vector<std::string> found() const
    {
        std::vector<SortKey> keys;
        keys.reserve(m_found);
        bool packable = true;
        for (size_t i = 0; i < m_hit.size() && packable; ++i)
            if (m_hit[i]) {
                packable = m_syllables[i].size() <= 16;
                keys.push_back(SortKey::of(m_syllables[i], int(i)));
            }
        if (!packable)
            return sortedByText();
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> out;
        out.reserve(keys.size());
        for (size_t k = 0; k < keys.size(); ++k)
            if (k == 0 || !keys[k].sameText(keys[k - 1]))
                out.push_back(m_syllables[keys[k].index]);
        return out;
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

    std::vector<std::string> sortedByText() const
    {
        std::vector<std::string> out;
        out.reserve(m_found);
        for (size_t i = 0; i < m_hit.size(); ++i)
            if (m_hit[i])
                out.push_back(m_syllables[i]);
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
        int index = m_matcher ? m_matcher->match(word) : m_extension.match(word);
        if (index < 0)
            return false;
        m_matches.push_back({where, index});
        if (!m_hit[index]) {
            m_hit[index] = 1;
            ++m_found;
        }
        return true;
    }

    const std::vector<std::string>& m_syllables;
    ExtensionMatcher m_extension;
    std::optional<SyllableMatcher> m_matcher;
    std::vector<char> m_hit;
    unsigned long m_found = 0;
    std::vector<Match> m_matches;
    std::string m_text;
};

void scanVocabulary(ScanResult& scan)
{
    LineReader reader(c_work_vocabulary_path);
    std::string line;
    unsigned long lines = 0;
    // NOTE: a header count of 0 (or a damaged, negative one) with lines after
    // it would make the percentage infinite; such a file reports 0 percent.
    const float percentPerLine = c_totalWords > 0 ? 100.f / float(c_totalWords) : 0.f;
    while (!aborted() && reader.next(line)) {
        scan.testLine(line);
        ++lines;
        scan.reportProgress(float(lines) * percentPerLine, line);
    }
}

void scanPreviousWords(ScanResult& scan, const std::vector<WordPair>& words)
{
    const float percentPerPair = 100.f / float(words.size());
    for (size_t i = 0; i < words.size() && !aborted(); ++i) {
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

// Extends F and A by the new element; false when aborted or too long.
// `candidateIndex` tells where each extension of an active syllable went.
bool prepareSyllables(WordsData& request, std::vector<std::string>& F, std::vector<std::string>& A,
                      std::vector<int32_t>& candidateIndex)
{
    // NOTE: an abort while F is extended must end the preparation there; A
    // is not extended (and logs no skipped syllables) after it.
    if (aborted())
        return false;
    if (!extend(F, request.elementAlternatives, kMaxFullPatterns, nullptr))
        return tooLong(request);
    if (aborted())
        return false;
    if (!extend(A, request.elementAlternatives, kMaxFullPatterns, &candidateIndex))
        return tooLong(request);
    return !aborted();
}

// A further element searches the extensions of the previous active
// syllables; for syllables of four letters and more that beats hashing every
// window (shorter ones go to direct tables anyway). Not usable otherwise.
ExtensionMatcher extensionMatcher(const WordsData& request, const std::vector<std::string>& A,
                                  std::vector<int32_t> candidateIndex)
{
    if (request.words.empty() || request.activePatterns.empty() || A.empty() || A.front().size() < 8)
        return ExtensionMatcher({}, {}, {});
    return ExtensionMatcher(request.activePatterns, request.elementAlternatives, std::move(candidateIndex));
}

bool search(WordsData& request)
{
    workerHooks().setupInfo(0, 0);
    m_currentSyllable = 0;
    m_totalSyllables = float(request.elementAlternatives.size()) *
                       float(request.fullPatterns.size() + request.activePatterns.size());
    std::vector<std::string> F = request.fullPatterns;
    std::vector<std::string> A = request.activePatterns;
    std::vector<int32_t> candidateIndex;
    if (!prepareSyllables(request, F, A, candidateIndex))
        return false;
    workerHooks().tickTimer("prepare words and parse async", true, "patterns prepared");
    pf::log("Before parse W:%i, F:%lu, A:%lu", c_totalWords, static_cast<unsigned long>(F.size()),
            static_cast<unsigned long>(A.size()));

    const bool firstElement = request.words.empty();
    ScanResult scan(A, extensionMatcher(request, A, std::move(candidateIndex)));
    if (firstElement)
        scanVocabulary(scan);
    else
        scanPreviousWords(scan, request.words);
    if (aborted())
        return false;
    request.name = request.nextName;
    if (firstElement)
        request.words = scan.takeLines();
    else
        scan.compactPrevious(request.words);
    request.fullPatterns = std::move(F);
    releaseSpareCapacity(request.fullPatterns);
    request.activePatterns = scan.found();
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
    return extend(syllables, alternatives, limit, nullptr);
}
