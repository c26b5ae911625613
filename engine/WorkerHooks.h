// What the workers call outside the engine: the progress overlay, the named
// search timer and the main-thread queue. The engine links only the platform
// layer, so the application shell installs these once at start-up, before any
// worker runs; the command-line search and the tests keep the defaults.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct WorkerHooks {
    // Progress of a search or filter run; called from the worker thread. A
    // search calls it for the first vocabulary line, word pair or syllable
    // step of a pass and then for every progressEvery-th (a filter run for
    // every pair). NOTE: still a hot path - an implementation must only
    // store the values (and coalesce).
    std::function<void(float percent, unsigned long words, unsigned long syllables, std::string_view text)> setProgress;
    // The overlay shows one report a frame; a call for each of the million
    // steps of five wildcards cost the search more than its look-ups. 1
    // reports every step (the tests that follow each one).
    unsigned progressEvery = 256;
    // A real search starts (syllables found, words found).
    std::function<void(int syllables, int words)> setupInfo;
    // A cached result is being read.
    std::function<void()> setCacheReading;
    // A filter stage starts.
    std::function<void()> setFiltresApplying;
    // Reads the named timer, as the shell's tickTimerInstance does.
    std::function<void(const std::string& name, bool log, const std::string& label)> tickTimer;
    // Runs a function on the main thread. Default: main_thread_default::post.
    std::function<void(std::function<void()>)> postToMainThread;
};

// What the hooks fall back on for the main thread. Every program links one
// definition of the pair: diction_engine's, over the scene layer's director
// (the scheduler's main-thread queue and the event dispatcher), or, in a
// program that links diction_engine_core without the scene layer, its own.
namespace main_thread_default {
// Queues `task` to run on the main thread; any thread may call it.
void post(std::function<void()> task);
// Delivers the engine event `eventName` to its listeners; called on the
// main thread.
void dispatch(const std::string& eventName);
}  // namespace main_thread_default

// Installs the hooks; an empty member gets its default (do nothing, or the
// Director's main-thread queue). Call only while no worker runs.
void setWorkerHooks(WorkerHooks hooks);
// The hooks in force; every member is callable.
const WorkerHooks& workerHooks();
// Whether setProgress was installed (rather than left to do nothing): the
// searches skip their per-step reports when nothing listens.
bool progressReported();

// Posts a task that dispatches the custom event `eventName` (no payload)
// through main_thread_default::dispatch. `keepAlive` is held by the task until the
// dispatch is done, so whatever the listeners touch outlives the worker.
void postEngineEvent(const std::string& eventName, std::shared_ptr<const void> keepAlive = nullptr);
