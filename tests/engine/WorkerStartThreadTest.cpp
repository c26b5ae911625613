// The worker slot: one worker at a time, refusals logged, and an abort that
// lands as a worker ends cannot abort the next one.
#include <atomic>
#include <mutex>
#include <thread>

#include "EngineFixture.h"
#include "engine/EngineEvents.h"
#include "engine/Letters.h"
#include "engine/PatternSearch.h"
#include "engine/ResultCache.h"
#include "engine/WordFilters.h"
#include "engine/WorkerHooks.h"
#include "engine/WorkerState.h"
#include "platform/Log.h"

using WorkerStartThreadTest = EngineFixture;

TEST_F(WorkerStartThreadTest, ConcurrentStartsClaimTheSlotOnce) {
    for (int trial = 0; trial < 5000; ++trial) {
        std::atomic<int> claimed{0};
        std::atomic<bool> go{false};
        auto contender = [&] {
            while (!go.load()) {}
            if (startWorker("test")) ++claimed;
        };
        std::thread a(contender), b(contender);
        go.store(true);
        a.join();
        b.join();
        ASSERT_EQ(claimed.load(), 1) << "trial " << trial;
        finishWorker();
    }
}

TEST_F(WorkerStartThreadTest, SecondStartWhileRunningIsRefusedAndLogged) {
    useVocabulary({"рама", "мир"});
    std::atomic<bool> release{false};
    WorkerHooks hooks;
    hooks.setupInfo = [&](int, int) {
        while (!release.load()) std::this_thread::yield();
    };
    setWorkerHooks(hooks);
    std::vector<std::string> lines;
    std::mutex linesMutex;
    pf::setLogObserver([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    });
    auto request = std::make_shared<WordsData>();
    makePatternName(*request, 0, "р");
    request->elementAlternatives = {"р"};
    ASSERT_TRUE(GetWordsListAsync(request));
    auto other = std::make_shared<WordsData>();
    EXPECT_FALSE(GetWordsListAsync(other));
    EXPECT_FALSE(ApplyFilters(other));
    EXPECT_FALSE(GetSavedWordsAsync(other));
    release.store(true);
    EXPECT_EQ(waitForEvent(), EVENT_PATTERN_CHANGE);
    pf::setLogObserver(nullptr);
    std::lock_guard<std::mutex> lock(linesMutex);
    size_t refusals = 0;
    for (const std::string& line : lines)
        refusals += line.find("refused: a worker is running already") != std::string::npos;
    EXPECT_EQ(refusals, 3u);
    EXPECT_EQ(request->words.size(), 2u);
}

TEST_F(WorkerStartThreadTest, AbortLandingAsWorkerEndsDoesNotAbortTheNextRun) {
    useVocabulary({"рама", "мир", "кот"});
    for (int trial = 0; trial < 300; ++trial) {
        auto request = std::make_shared<WordsData>();
        makePatternName(*request, 0, "р");
        request->nextName += "_" + std::to_string(trial);  // never a cache hit
        request->elementAlternatives = {"р"};
        ASSERT_TRUE(GetWordsListAsync(request));
        // Hammer the abort until the worker has let go of the slot, so some
        // aborts land in the middle of its finish.
        while (m_parseInProcess.load()) AbortParseAsync();
        AbortParseAsync();
        ASSERT_FALSE(waitForEvent().empty());

        auto next = std::make_shared<WordsData>();
        makePatternName(*next, 0, "м");
        next->nextName += "_" + std::to_string(trial);
        next->elementAlternatives = {"м"};
        ASSERT_TRUE(GetWordsListAsync(next));
        ASSERT_EQ(waitForEvent(), EVENT_PATTERN_CHANGE) << "trial " << trial;
        ASSERT_EQ(next->words.size(), 2u);
    }
}

// The idle checks of scripts and tests end when no worker is busy and the
// main-thread queue is empty: between the slot's release and its posted
// completion the worker must still count as busy, or a check ends there and
// misses the result.
TEST_F(WorkerStartThreadTest, AWorkerHandingOverItsCompletionStillCountsAsBusy) {
    ASSERT_TRUE(startWorker("test"));
    m_abortParseAsync.store(true);
    bool busyWhileHandingOver = false, slotFree = false, abortSeen = false;
    finishWorkerAndHandOver([&](bool aborted) {
        busyWhileHandingOver = workerBusy();
        slotFree = !m_parseInProcess.load();
        abortSeen = aborted;
    });
    EXPECT_TRUE(busyWhileHandingOver);
    EXPECT_TRUE(slotFree) << "the next worker may start as soon as the completion is handled";
    EXPECT_TRUE(abortSeen);
    EXPECT_FALSE(workerBusy());
}

TEST_F(WorkerStartThreadTest, AbortWhileIdleChangesNothing) {
    useVocabulary({"рама"});
    AbortParseAsync();
    EXPECT_FALSE(m_abortParseAsync.load());
    auto request = std::make_shared<WordsData>();
    EXPECT_EQ(searchElement(request, 0, "р"), EVENT_PATTERN_CHANGE);
    EXPECT_EQ(request->words.size(), 1u);
}

TEST_F(WorkerStartThreadTest, WorkerKeepsRequestAliveUntilItsEventIsDispatched) {
    useVocabulary({"рама", "мир"});
    std::weak_ptr<WordsData> watch;
    {
        auto request = std::make_shared<WordsData>();
        watch = request;
        makePatternName(*request, 0, "р");
        request->elementAlternatives = {"р"};
        ASSERT_TRUE(GetWordsListAsync(request));
    }  // the scene's reference is gone while the worker runs
    EXPECT_EQ(waitForEvent(), EVENT_PATTERN_CHANGE);
    EXPECT_TRUE(watch.expired());
}
