// State shared by the three workers (search, filters, favorites merge): at
// most one of them runs at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct WordsData;

// A worker is running. Raised only by startWorker (an atomic exchange).
extern std::atomic<bool> m_parseInProcess;
// The running worker is asked to stop.
extern std::atomic<bool> m_abortParseAsync;
// Progress denominator and numerator of the current syllable preparation;
// touched by the running worker alone.
extern float m_totalSyllables;
extern int64_t m_currentSyllable;

// Claims the worker slot: raises m_parseInProcess with an exchange and, when
// it was free, lowers the abort flag so that a stale abort aimed at the
// previous worker cannot stop this one. When a worker runs already, logs the
// refusal (naming `operation`) and returns false.
bool startWorker(const char* operation);
// Releases the slot: lowers the abort flag, then m_parseInProcess. Returns
// whether the abort flag was raised.
bool finishWorker();
// A worker's end: finishWorker, then handOver(aborted), which posts the
// completion to the main thread. Until handOver has returned the worker still
// counts as busy (workerBusy), so there is no moment at which it looks done
// while its completion is not yet queued (an idle check would end there and
// miss the result).
template <class HandOver>
void finishWorkerAndHandOver(HandOver&& handOver);

// Whether the running worker was asked to stop; the workers poll it in their
// loops, so a relaxed read.
inline bool abortRequested() { return m_abortParseAsync.load(std::memory_order_relaxed); }

// A worker runs, or is handing its completion over, or the search's cache
// write is still going on after it: what the idle checks of scripts and
// tests wait for.
bool workerBusy();

// Workers between finishWorker and the end of their hand-over.
extern std::atomic<int> m_completionsHandingOver;

template <class HandOver>
void finishWorkerAndHandOver(HandOver&& handOver) {
    m_completionsHandingOver.fetch_add(1);
    const bool aborted = finishWorker();
    handOver(aborted);
    m_completionsHandingOver.fetch_sub(1);
}

// Claims the slot (startWorker, naming `operation`) and runs body(request) on
// the workers' thread (one, kept for the process), once a pending cache write
// has finished; the body releases the slot when done. False, nothing started, when a worker runs
// already.
bool launchWorker(const char* operation, void (*body)(std::shared_ptr<WordsData>), std::shared_ptr<WordsData> request);
