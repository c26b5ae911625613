// The search worker: a request's path from the key press to its completion
// event.
//
// Sections:
//   1. a cached result read instead of a search
//   2. the search: the new element's syllables, the scan, the result moved in
//   3. the worker's entry points
#include "engine/PatternSearch.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/EngineEvents.h"
#include "engine/ExtensionMatcher.h"
#include "engine/ResultCache.h"
#include "engine/ScanResult.h"
#include "engine/SyllableExtension.h"
#include "engine/Vocabulary.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

// ---- 1. a cached result read instead of a search

// False when the read ended as aborted (an unusable file, or an abort before
// the request was touched).
// NOTE: a file that parses but does not hold the result of this very name (a
// member of the wrong type, or another pattern's result) would leave the
// request unchanged or fill it with another pattern, and stay to fail the
// same way at every press of the key. It is unusable like a damaged file:
// deleted, and the search ends as aborted, so the next press searches anew.
bool readCachedResult(WordsData& request, const std::string& path) {
    workerHooks().setCacheReading();
    WordsData found;
    bool completed = readSavedPatterns(found, path, true);
    if (completed && found.name != request.nextName) {
        pf::log("saved file %s holds no result of %s", path.c_str(), request.nextName.c_str());
        pf::FileUtils::getInstance().removeFile(path);
        m_abortParseAsync.store(true);
        completed = false;
    }
    if (completed) {
        request.activePatterns.swap(found.activePatterns);
        request.fullPatterns.swap(found.fullPatterns);
        request.words.swap(found.words);
        request.name = std::move(found.name);
    }
    pf::log("Saved wordData result\t\t %lu - %lu - %lu", static_cast<unsigned long>(request.words.size()),
            static_cast<unsigned long>(request.fullPatterns.size()),
            static_cast<unsigned long>(request.activePatterns.size()));
    return completed;
}

// ---- 2. the search: the new element's syllables, the scan, the result moved in

// Ends a preparation whose syllables would exceed the limit: the search ends
// as aborted and the request is marked for the builder's message.
bool tooLong(WordsData& request) {
    pf::log("pattern %s is too long: more than %lu syllables", request.nextName.c_str(),
            static_cast<unsigned long>(kMaxFullPatterns));
    request.tooLong = true;
    m_abortParseAsync.store(true);
    return false;
}

// A further element searches the extensions of the previous active
// syllables; for syllables of four letters and more that beats hashing every
// window (shorter ones go to direct tables anyway). Null when not usable.
std::unique_ptr<ExtensionMatcher> extensionMatcher(const WordsData& request) {
    if (request.words.empty()) return nullptr;
    auto matcher = std::make_unique<ExtensionMatcher>(request.activePatterns, request.elementAlternatives);
    if (!matcher->usable() || matcher->letters() < 4) return nullptr;
    return matcher;
}

// The new element's syllables: F into `F`, and the extended active
// syllables either built into `A` or, with a matcher, marked in it (their
// number in `activeCount`). False when aborted or too long.
// NOTE: an abort while F is extended must end the preparation there; A is
// not extended (and logs no skipped syllables) after it.
bool prepareSyllables(WordsData& request, SyllableList& F, std::vector<std::string>& A, ExtensionMatcher* matcher,
                      size_t& activeCount) {
    if (abortRequested()) return false;
    if (!extendSyllables(request.fullPatterns, request.elementAlternatives, kMaxFullPatterns, F))
        return tooLong(request);
    if (abortRequested()) return false;
    bool withinLimit;
    if (matcher) {
        withinLimit =
            extendMarked(request.activePatterns, request.elementAlternatives, kMaxFullPatterns, *matcher, activeCount);
    } else {
        withinLimit = extendSyllables(request.activePatterns, request.elementAlternatives, kMaxFullPatterns, A);
        activeCount = A.size();
    }
    if (!withinLimit) return tooLong(request);
    return !abortRequested();
}

bool search(WordsData& request) {
    workerHooks().setupInfo(0, 0);
    m_currentSyllable = 0;
    m_totalSyllables =
        float(request.elementAlternatives.size()) * float(request.fullPatterns.size() + request.activePatterns.size());
    std::unique_ptr<ExtensionMatcher> matcher = extensionMatcher(request);
    SyllableList F;
    std::vector<std::string> A;
    size_t activeCount = 0;
    if (!prepareSyllables(request, F, A, matcher.get(), activeCount)) return false;
    workerHooks().tickTimer("prepare words and parse async", true, "patterns prepared");
    pf::log("Before parse W:%i, F:%lu, A:%lu", c_totalWords, static_cast<unsigned long>(F.size()),
            static_cast<unsigned long>(activeCount));

    // NOTE: the first element is the one without previous syllables. A
    // further element after a result without words has nothing to search;
    // taking the empty list for "first" would search the whole vocabulary.
    const bool firstElement = request.fullPatterns.empty();
    // The previous active syllables stay in the request until the scan is done:
    // marked candidates are made of them.
    std::optional<ScanResult> scan;
    if (matcher) scan.emplace(*matcher, request.activePatterns, request.elementAlternatives);
    else scan.emplace(A);
    if (firstElement) {
        if (!scanVocabulary(*scan)) return false;
    } else {
        scanPreviousWords(*scan, request.words);
    }
    if (abortRequested()) return false;
    request.name = request.nextName;
    if (firstElement) request.words = scan->takeLines();
    else scan->compactPrevious(request.words);
    request.fullPatterns = std::move(F);
    releaseSpareCapacity(request.fullPatterns);
    request.activePatterns = scan->found();
    pf::log("After parse W:%lu, f:%lu, A:%lu", static_cast<unsigned long>(request.words.size()),
            static_cast<unsigned long>(request.fullPatterns.size()),
            static_cast<unsigned long>(request.activePatterns.size()));
    return true;
}

}  // namespace

// ---- 3. the worker's entry points

bool GetWordsListAsync(const std::shared_ptr<WordsData>& request) {
    return launchWorker("GetWordsListAsync", getListAsync, request);
}

bool runSearch(WordsData& request) { return search(request); }

void AbortParseAsync() {
    if (m_parseInProcess.load()) m_abortParseAsync.store(true);
}

void getListAsync(std::shared_ptr<WordsData> request) {
    request->tooLong = false;
    request->unreadableCache.clear();
    const std::string path = PatternFilePath(request->nextName);
    // NOTE: the event follows what happened to the request, not the abort
    // flag read at the end: an abort that lands after the last check (while
    // the result is moved in or the cache file is written) leaves a request
    // that holds the new result, and telling the builder to drop the element
    // then would leave the pattern one element short of its result.
    bool updated = false;
    bool writing = false;
    if (!path.empty()) {  // else a name that would leave the patterns folder (logged)
        const int unreadable = cacheFileReadError(path);
        if (unreadable == 0) {
            updated = readCachedResult(*request, path);
        } else if (request->fromCacheOnly) {
            // A step back has no base to search the shorter pattern from.
            pf::log("no saved file %s for a step back", path.c_str());
        } else if (unreadable == ENOENT) {
            updated = search(*request);
            writing = updated && beginCacheWrite(*request);
        } else {
            // NOTE: taken for a damaged file, it would end every press of
            // this pattern as aborted, for good.
            pf::log("cannot read saved file %s (%s); searched anew, the result is not written over it", path.c_str(),
                    std::strerror(unreadable));
            request->unreadableCache = path;
            updated = search(*request);
        }
    }
    // The posted task holds the last worker-side reference, so the request
    // outlives the dispatch and is released on the main thread.
    finishWorkerAndHandOver([&request, updated](bool) {
        postEngineEvent(updated ? EVENT_PATTERN_CHANGE : EVENT_PATTERN_REMOVE_LAST, std::move(request));
    });
    // NOTE: the file goes to disk while the builder shows the result; the
    // request is no longer touched here. The slot is free, so the next key
    // press can start its worker, which waits for this write (launchWorker)
    // before it looks for its own file.
    if (writing) finishCacheWrite();
}
