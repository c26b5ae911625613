#include "engine/WorkerState.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/ResultCache.h"
#include "platform/Log.h"

std::atomic<bool> m_parseInProcess{false};
std::atomic<bool> m_abortParseAsync{false};
std::atomic<int> m_completionsHandingOver{0};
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

bool workerBusy() { return m_parseInProcess.load() || m_completionsHandingOver.load() > 0 || cacheWritePending(); }

namespace {

// The one thread the workers run on, started with the first and kept: a
// thread made for each key press had its stack mapped and its heap set up
// afresh, which on a busy system kept a press waiting for milliseconds
// before its search began. At most one job waits (the slot allows one
// worker); it starts when the job before it, cache write included, is done.
class WorkerThread {
public:
    void run(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        if (!m_started) {
            m_started = true;
            std::thread([this] { loop(); }).detach();
        }
        m_wake.notify_one();
    }

private:
    [[noreturn]] void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return bool(m_job); });
                job = std::move(m_job);
                m_job = nullptr;
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_started = false;
};

WorkerThread& workerThread() {
    // Never destroyed: the thread waits on it until the process ends.
    static WorkerThread* thread = new WorkerThread;
    return *thread;
}

}  // namespace

bool launchWorker(const char* operation, void (*body)(std::shared_ptr<WordsData>), std::shared_ptr<WordsData> request) {
    if (!startWorker(operation)) return false;
    // NOTE: the search worker's cache write goes on after it has freed the
    // slot (the user sees the result meanwhile); every worker waits for it
    // here, before it does anything, so that at most one does work at a
    // time and none reads or replaces a file still being written.
    workerThread().run([body, request = std::move(request)]() mutable {
        waitForCacheWrite();
        body(std::move(request));
    });
    return true;
}
