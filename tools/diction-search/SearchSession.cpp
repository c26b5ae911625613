#include "tools/diction-search/SearchSession.h"

#include <stdlib.h>

#include <chrono>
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
    if (first == std::string::npos || first == 0 || first + 1 >= text.size())
        return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return isDigit(text[0]) && isDigit(text[first + 1]);
}

std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string root = tmp && tmp[0] == '/' ? tmp : "/tmp";
    if (root.back() != '/')
        root += '/';
    return root;
}

}  // namespace

SearchSession::~SearchSession() {
    removeFolder();
}

void SearchSession::removeFolder() {
    if (!m_folder.empty())
        pf::FileUtils::getInstance().removeDirectory(m_folder);
    m_folder.clear();
}

bool SearchSession::prepare(const std::string& vocabulary, std::string& error) {
    if (!makeTemporaryFolder(error) || !installVocabulary(vocabulary, error))
        return false;
    // Not a first launch: the prepared result is not copied, so every pattern
    // is really searched.
    PrepareVocabulary(false);
    return true;
}

bool SearchSession::makeTemporaryFolder(std::string& error) {
    std::string pattern = temporaryRoot() + "diction-search.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder in " + temporaryRoot();
        return false;
    }
    m_folder = pattern + "/";
    pf::FileUtils::getInstance().setupDirectories("diction-search", m_folder);
    return true;
}

// The engine reads the vocabulary by its asset name; another file is given to
// it by making it that asset in a search path of its own.
bool SearchSession::installVocabulary(const std::string& vocabulary, std::string& error) {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    if (vocabulary.empty()) {
        if (!files.isFileExist(files.fullPathForFilename(kVocabularyAsset))) {
            error = std::string("cannot find the vocabulary ") + kVocabularyAsset + " (give one with --vocabulary FILE)";
            return false;
        }
        return true;
    }
    if (!files.isFileExist(vocabulary)) {
        error = "cannot read the vocabulary file '" + vocabulary + "'";
        return false;
    }
    std::string text = files.getStringFromFile(vocabulary);
    if (!hasVocabularyHeader(text)) {
        error = "'" + vocabulary + "' is not a vocabulary file: line 1 must be its date (YYYYMMDD), "
                "line 2 its word count, then one word per line";
        return false;
    }
    std::string assets = m_folder + "assets/";
    files.createDirectory(assets + "res");
    if (!files.writeStringToFile(text, assets + kVocabularyAsset)) {
        error = "cannot copy the vocabulary into " + assets;
        return false;
    }
    files.setSearchPaths({assets});
    return true;
}

bool SearchSession::run(const SearchOptions& options, std::string& error) {
    for (const PatternElement& element : options.elements)
        if (!searchElement(element, error))
            return false;
    if (!options.anyFilter())
        return true;
    m_request->positionFilter = options.positionFilter;
    m_request->repetitionFilter = options.repetitionFilter;
    m_request->excludedSound = options.excludedSound;
    if (!ApplyFilters(m_request)) {
        error = "the filter worker is busy";
        return false;
    }
    waitForCompletion();
    // The filter worker clears the settings when it had no words to filter;
    // an empty filteredWords is then the right answer.
    return true;
}

bool SearchSession::searchElement(const PatternElement& element, std::string& error) {
    makePatternName(*m_request, element.kind, element.text);
    m_request->elementAlternatives = getPatternsForType(element.kind, element.text);
    if (!GetWordsListAsync(m_request)) {
        error = "the search worker is busy";
        return false;
    }
    if (waitForCompletion() == EVENT_PATTERN_CHANGE)
        return true;
    error = m_request->tooLong ? "the pattern is too long: " + m_request->nextName +
                                     " would have more than " + std::to_string(kMaxFullPatterns) + " syllables"
                               : "the search of " + m_request->nextName + " was aborted";
    return false;
}

std::string SearchSession::waitForCompletion() {
    pf::EventDispatcher* events = pf::Director::getInstance()->getEventDispatcher();
    std::string done;
    std::vector<pf::Ptr<pf::EventListenerCustom>> listeners;
    for (const char* name : {EVENT_PATTERN_CHANGE, EVENT_PATTERN_REMOVE_LAST, EVENT_FILTER_APPLIED})
        listeners.push_back(events->addCustomEventListener(name, [&done, name](pf::EventCustom*) { done = name; }));
    pf::Scheduler* scheduler = pf::Director::getInstance()->getScheduler();
    while (done.empty()) {
        scheduler->runFunctionsToPerform();
        if (done.empty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (const auto& listener : listeners)
        events->removeEventListener(listener);
    return done;
}
