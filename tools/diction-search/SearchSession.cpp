#include "tools/diction-search/SearchSession.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/Vocabulary.h"
#include "engine/WordFilters.h"
#include "platform/Director.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Scheduler.h"

namespace {

const char* const kVocabularyAsset = "res/all_words.txt";

// Line 1 the date and line 2 the word count, both numbers. A plain word list
// would otherwise lose its first two words to the header without a word.
bool hasVocabularyHeader(const std::string& text) {
    size_t first = text.find('\n');
    if (first == std::string::npos || first == 0 || first + 1 >= text.size()) return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return isDigit(text[0]) && isDigit(text[first + 1]);
}

}  // namespace

bool SearchSession::prepare(const std::string& vocabulary, std::string& error) {
    // NOTE: the Director takes the thread that creates it for the main
    // thread. Left to the filter worker's completion post, it would be made
    // there (now and then first, under load), and the wait for that event on
    // this thread would then fail its main-thread check.
    pf::Director::getInstance();
    pf::FileUtils& files = pf::FileUtils::getInstance();
    // NOTE: a named vocabulary is the user's file: FileUtils looks a relative
    // name up among the asset folders only, so it is made absolute from the
    // current directory first (messages keep the name as typed).
    std::string path = files.fullPathForFilename(kVocabularyAsset);
    if (!vocabulary.empty()) {
        std::error_code failed;
        const std::filesystem::path fromHere = std::filesystem::absolute(vocabulary, failed);
        path = failed ? vocabulary : fromHere.string();
    }
    pf::FileUtils::ReadResult read = files.readFile(path);
    if (!read.ok()) {
        error = vocabulary.empty() ? std::string("cannot find the vocabulary ") + kVocabularyAsset +
                                         " (give one with --vocabulary FILE)"
                                   : "cannot read the vocabulary file '" + vocabulary + "'";
        return false;
    }
    if (!vocabulary.empty() && !hasVocabularyHeader(read.text)) {
        error = "'" + vocabulary +
                "' is not a vocabulary file: line 1 must be its date (YYYYMMDD), "
                "line 2 its word count, then one word per line";
        return false;
    }
    UseVocabularyInMemory(std::move(read.text), path);
    return true;
}

bool SearchSession::run(const SearchOptions& options, std::string& error) {
    for (const PatternElement& element : options.elements)
        if (!searchElement(element, error)) return false;
    if (!options.anyFilter()) return true;
    m_request->positionFilter = options.positionFilter;
    m_request->repetitionFilter = options.repetitionFilter;
    m_request->excludedSound = options.excludedSound;
    // NOTE: the filter worker posts its result through the director's
    // scheduler; the director must exist before the worker starts, or the
    // worker's post would be the first use and create it off the main thread.
    pf::Director::getInstance();
    if (!ApplyFilters(m_request)) {
        error = "the filter worker is busy";
        return false;
    }
    waitForFilters();
    // The filter worker clears the settings when it had no words to filter;
    // an empty filteredWords is then the right answer.
    return true;
}

// The search of one key press on this thread: the worker's search without
// its cache, as nothing else runs meanwhile.
bool SearchSession::searchElement(const PatternElement& element, std::string& error) {
    makePatternName(*m_request, element.kind, element.text);
    m_request->elementAlternatives = getPatternsForType(element.kind, element.text);
    m_request->tooLong = false;
    if (runSearch(*m_request)) return true;
    error = m_request->tooLong ? "the pattern is too long: " + m_request->nextName + " would have more than " +
                                     std::to_string(kMaxFullPatterns) + " syllables"
                               // The only other way a search fails here: the
                               // vocabulary holds no line its header promises.
                               : "the search of " + m_request->nextName + " failed: the vocabulary " +
                                     c_work_vocabulary_path + " cannot be searched (--verbose says why)";
    return false;
}

void SearchSession::waitForFilters() {
    pf::EventDispatcher* events = pf::Director::getInstance()->getEventDispatcher();
    bool done = false;
    auto listener = events->addCustomEventListener(EVENT_FILTER_APPLIED, [&done](pf::EventCustom*) { done = true; });
    pf::Scheduler* scheduler = pf::Director::getInstance()->getScheduler();
    while (!done) {
        scheduler->runFunctionsToPerform();
        if (!done) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    events->removeEventListener(listener);
}
