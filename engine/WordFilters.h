// The filter worker: narrows request->words into request->filteredWords by
// excluded sound, position of the pattern and repetition, then posts
// EVENT_FILTER_APPLIED.
#pragma once

#include <memory>

#include "engine/WordsData.h"

// Starts a detached filter worker. False (and nothing started) when a worker
// runs already.
bool ApplyFilters(const std::shared_ptr<WordsData>& request);

// The filter worker's body.
void applyFilters(std::shared_ptr<WordsData> request);
