#include "tools/diction-search/SearchSession.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/LineReader.h"
#include "engine/PatternSearch.h"
#include "engine/Vocabulary.h"
#include "engine/WordFilters.h"
#include "engine/WorkerHooks.h"
#include "platform/Files.h"

namespace {

// The run's main thread without the scene layer: the filter worker posts its
// completion here and the thread that called run() drains it. NOTE: never
// destroyed, so a worker that posts while the program exits finds it intact.
struct MainThreadQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> tasks;
    std::vector<std::string> events;  // dispatched, not yet awaited (main thread only)
};

MainThreadQueue& mainThread() {
    static MainThreadQueue& queue = *new MainThreadQueue;
    return queue;
}

const char* const kVocabularyAsset = "res/all_words.txt";

// Line 1 the date and line 2 the word count, both numbers. A plain word list
// would otherwise lose its first two words to the header without a word.
// Looks at the first bytes only: a date line is a few digits, and a search
// for the line end through a large file that has none would read all of it.
bool hasVocabularyHeader(std::string_view text) {
    constexpr size_t kLongestDateLine = 64;
    size_t first = text.substr(0, kLongestDateLine).find('\n');
    if (first == std::string_view::npos || first == 0 || first + 1 >= text.size()) return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return isDigit(text[0]) && isDigit(text[first + 1]);
}

}  // namespace

bool SearchSession::prepare(const std::string& vocabulary, std::string& error) {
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
    // A regular file is mapped; anything else (a pipe: a vocabulary made on
    // the fly) is read into memory.
    auto mapped = std::make_shared<const MappedText>(path);
    std::string_view text = mapped->text();
    std::shared_ptr<const void> owner = mapped;
    if (!mapped->isMapped()) {
        pf::FileUtils::ReadResult read = files.readFile(path, kMaxVocabularyBytes);
        if (read.tooLarge) {
            error = "'" + (vocabulary.empty() ? path : vocabulary) + "' is too large for a vocabulary file (at most " +
                    std::to_string(kMaxVocabularyBytes >> 20) + " MB)";
            return false;
        }
        if (!read.ok()) {
            error = vocabulary.empty() ? std::string("cannot find the vocabulary ") + kVocabularyAsset +
                                             " (give one with --vocabulary FILE)"
                                       : "cannot read the vocabulary file '" + vocabulary + "'";
            return false;
        }
        auto copy = std::make_shared<const std::string>(std::move(read.text));
        text = *copy;
        owner = copy;
    }
    // The header first (a look at the first bytes), then the size: nothing
    // of a file that is no vocabulary, or too large for one, is read further.
    if (!vocabulary.empty() && !hasVocabularyHeader(text)) {
        error = "'" + vocabulary +
                "' is not a vocabulary file: line 1 must be its date (YYYYMMDD), "
                "line 2 its word count, then one word per line";
        return false;
    }
    if (text.size() > kMaxVocabularyBytes) {
        error = "'" + (vocabulary.empty() ? path : vocabulary) +
                "' is too large for a vocabulary file: " + std::to_string(text.size() >> 20) + " MB (at most " +
                std::to_string(kMaxVocabularyBytes >> 20) + " MB)";
        return false;
    }
    // The found words of a first element refer to this text (no copy); the
    // owner keeps it for as long as they do.
    UseVocabularyInMemory(text, path, std::move(owner));
    return true;
}

bool SearchSession::run(const SearchOptions& options, std::string& error) {
    for (const PatternElement& element : options.elements)
        if (!searchElement(element, error)) return false;
    if (!options.anyFilter()) return true;
    static_cast<FilterSettings&>(*m_request) = options.filters;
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
    MainThreadQueue& queue = mainThread();
    for (;;) {
        std::vector<std::function<void()>> tasks;
        {
            std::unique_lock<std::mutex> lock(queue.mutex);
            queue.posted.wait(lock, [&queue] { return !queue.tasks.empty(); });
            tasks.swap(queue.tasks);
        }
        for (std::function<void()>& task : tasks) task();
        auto applied = std::find(queue.events.begin(), queue.events.end(), EVENT_FILTER_APPLIED);
        if (applied != queue.events.end()) {
            queue.events.erase(applied);
            return;
        }
    }
}

namespace main_thread_default {

void post(std::function<void()> task) {
    MainThreadQueue& queue = mainThread();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.tasks.push_back(std::move(task));
    }
    queue.posted.notify_one();
}

void dispatch(const std::string& eventName) { mainThread().events.push_back(eventName); }

}  // namespace main_thread_default
