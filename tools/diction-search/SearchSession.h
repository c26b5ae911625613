// One run of the engine for the command line: a fresh temporary data folder,
// the working vocabulary prepared there, the search worker once per pattern
// element and the filter worker at the end - the same calls, in the same
// order, as the pattern builder makes.
#pragma once

#include <memory>
#include <string>

#include "engine/WordsData.h"
#include "tools/diction-search/SearchOptions.h"

class SearchSession {
public:
    SearchSession() = default;
    ~SearchSession();  // removes the temporary folder
    SearchSession(const SearchSession&) = delete;
    SearchSession& operator=(const SearchSession&) = delete;

    // Makes the temporary folder and the working vocabulary (from `vocabulary`,
    // or the asset when empty). False with `error` set when that fails.
    bool prepare(const std::string& vocabulary, std::string& error);
    // Searches the elements one by one, then applies the filters. False with
    // `error` set when a search ends aborted (for example a pattern too long).
    bool run(const SearchOptions& options, std::string& error);

    const WordsData& request() const { return *m_request; }
    // Removes the temporary folder now (the destructor does it otherwise).
    // The result stays in request().
    void removeFolder();

private:
    bool makeTemporaryFolder(std::string& error);
    bool installVocabulary(const std::string& vocabulary, std::string& error);
    bool searchElement(const PatternElement& element, std::string& error);
    // Drains the main-thread queue until the worker's completion event has
    // been dispatched; returns the event's name.
    std::string waitForCompletion();

    std::string m_folder;
    std::shared_ptr<WordsData> m_request = std::make_shared<WordsData>();
};
