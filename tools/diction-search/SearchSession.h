// One run of the engine for the command line: the vocabulary mapped straight
// from its file, the search of each pattern element in turn and
// the filter worker at the end - the same search and filters, in the same
// order, as the pattern builder makes. Nothing is written to disk: a cache
// would only be thrown away at exit.
#pragma once

#include <memory>
#include <string>

#include "engine/LineReader.h"
#include "engine/WordsData.h"
#include "tools/diction-search/SearchOptions.h"

class SearchSession {
public:
    // Reads the vocabulary (from `vocabulary`, or the asset when empty).
    // False with `error` set when that fails.
    bool prepare(const std::string& vocabulary, std::string& error);
    // Searches the elements one by one, then applies the filters. False with
    // `error` set when a search ends aborted (for example a pattern too long).
    bool run(const SearchOptions& options, std::string& error);

    const WordsData& request() const { return *m_request; }

private:
    bool searchElement(const PatternElement& element, std::string& error);
    // Runs what workers post to this thread until the filter worker's
    // completion event has been dispatched.
    void waitForFilters();

    std::shared_ptr<WordsData> m_request = std::make_shared<WordsData>();
};
