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
// buffer, and building it in one piece spares the two appends' calls.
void appendJoined(std::vector<std::string>& list, const std::string& s, const std::string& x)
{
    const size_t length = s.size() + x.size();
    if (length <= 15) {
        char joined[15];
        std::memcpy(joined, s.data(), s.size());
        std::memcpy(joined + s.size(), x.data(), x.size());
        list.emplace_back(joined, length);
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

// Case of several alternatives: alternative-major combination, dropping the
// candidates validateSyllable rejects. A candidate s + x is valid exactly
// when s and x are valid alone and no forbidden pair crosses their seam, so
// each part is checked once and each candidate only at the seam. When
// `candidateIndex` is given, it receives for candidate number x * |L| + j the
// index of s + x in the new list, or -1.
bool combine(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives, size_t limit,
             std::vector<int32_t>* candidateIndex)
{
    const ForbiddenPairIndex& forbidden = ForbiddenPairIndex::instance();
    std::vector<char> syllableValid(syllables.size());
    for (size_t j = 0; j < syllables.size(); ++j)
        syllableValid[j] = !forbidden.occursIn(syllables[j]);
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
        for (size_t j = 0; j < syllables.size(); ++j) {
            if (aborted())
                break;
            const std::string& s = syllables[j];
            if (syllableValid[j] && alternativeValid && !forbidden.occursAcrossSeam(s, x)) {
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
    std::vector<std::string> found() const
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

private:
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
    const float percentPerLine = 100.f / float(c_totalWords);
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
        const std::string& word = words[i].first;
        if (word.empty())
            continue;
        scan.testPrevious(words, i);
        scan.reportProgress(float(i) * percentPerPair, word);
    }
}

void readCachedResult(WordsData& request, const std::string& path)
{
    workerHooks().setCacheReading();
    readSavedPatterns(request, path, true);
    pf::log("Saved wordData result\t\t %lu - %lu - %lu", static_cast<unsigned long>(request.words.size()),
            static_cast<unsigned long>(request.fullPatterns.size()),
            static_cast<unsigned long>(request.activePatterns.size()));
}

// Extends F and A by the new element; false when aborted or too long.
// `candidateIndex` tells where each extension of an active syllable went.
bool prepareSyllables(WordsData& request, std::vector<std::string>& F, std::vector<std::string>& A,
                      std::vector<int32_t>& candidateIndex)
{
    if (aborted())
        return false;
    if (!extend(F, request.elementAlternatives, kMaxFullPatterns, nullptr) ||
        !extend(A, request.elementAlternatives, kMaxFullPatterns, &candidateIndex)) {
        pf::log("pattern %s is too long: more than %lu syllables", request.nextName.c_str(),
                static_cast<unsigned long>(kMaxFullPatterns));
        request.tooLong = true;
        m_abortParseAsync.store(true);
        return false;
    }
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
    if (pf::FileUtils::getInstance().isFileExist(path))
        readCachedResult(*request, path);
    else if (search(*request))
        saveWordsData(*request);
    bool wasAborted = finishWorker();
    // The posted task holds the last worker-side reference, so the request
    // outlives the dispatch and is released on the main thread.
    postEngineEvent(wasAborted ? EVENT_PATTERN_REMOVE_LAST : EVENT_PATTERN_CHANGE, std::move(request));
}

bool preparePatterns(std::vector<std::string>& syllables, const std::vector<std::string>& alternatives,
                     size_t limit)
{
    return extend(syllables, alternatives, limit, nullptr);
}
