// The pattern search worker: extends the pattern by its new element, finds
// the words containing one of its syllables (in the whole vocabulary for the
// first element, among the previous result after that) or reads the cached
// result, and posts EVENT_PATTERN_CHANGE or EVENT_PATTERN_REMOVE_LAST.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/WordsData.h"

// Before the call: nextName (makePatternName) and elementAlternatives
// (getPatternsForType) set; name, fullPatterns, activePatterns and words hold
// the previous completed search. Starts a detached worker that keeps the
// request alive until its completion event has been dispatched. False (and
// nothing started) when a worker runs already.
bool GetWordsListAsync(const std::shared_ptr<WordsData>& request);

// Asks the running worker, if any, to stop.
void AbortParseAsync();

// The search worker's body (runs on the calling thread; tests call it directly
// after claiming the slot with startWorker).
void getListAsync(std::shared_ptr<WordsData> request);

// The real search of one key press on the calling thread: preparation and
// scan, the request updated as on completion, but no cache file written (the
// worker writes it afterwards). False, request unchanged, when aborted or too
// long. The benchmarks time this.
bool runSearch(WordsData& request);
