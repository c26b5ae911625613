#include "engine/WorkerState.h"

#include <thread>

#include "engine/ResultCache.h"
#include "platform/Log.h"

std::atomic<bool> m_parseInProcess{false};
std::atomic<bool> m_abortParseAsync{false};
float m_totalSyllables = 0;
int64_t m_currentSyllable = 0;

bool startWorker(const char* operation) {
    if (m_parseInProcess.exchange(true)) {
        pf::log("%s refused: a worker is running already", operation);
        return false;
    }
    m_abortParseAsync.store(false);
    return true;
}

bool finishWorker() {
    // One exchange reads and lowers the abort flag, so an abort that lands
    // in between is either reported or never raised, not silently dropped.
    bool aborted = m_abortParseAsync.exchange(false);
    m_parseInProcess.store(false);
    return aborted;
}

bool workerBusy() { return m_parseInProcess.load() || cacheWritePending(); }

bool launchWorker(const char* operation, void (*body)(std::shared_ptr<WordsData>), std::shared_ptr<WordsData> request) {
    if (!startWorker(operation)) return false;
    // NOTE: the search worker's cache write goes on after it has freed the
    // slot (the user sees the result meanwhile); every worker waits for it
    // here, before it does anything, so that at most one does work at a
    // time and none reads or replaces a file still being written.
    std::thread([body, request = std::move(request)]() mutable {
        waitForCacheWrite();
        body(std::move(request));
    }).detach();
    return true;
}
