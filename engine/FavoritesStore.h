// The favorites: an ordered list of pattern names (owned by the caller, the
// shell's Common) persisted as one space-separated text under
// "patterns_saved_data" in the settings store. Main thread only.
#pragma once

#include <string>
#include <vector>

class FavoritesStore {
public:
    explicit FavoritesStore(std::vector<std::string>& patternsPathes) : m_list(patternsPathes) {}

    // Prepares the vocabulary, then loads the list: on the first launch just
    // "result_2_р_ы", otherwise the stored names whose cache file exists.
    void initPatternsPathes(bool isFirstLaunch);
    // Appends a name that is not there yet and writes the list.
    void updatePatternsPathes(const std::string& name);
    // Removes the first entry equal to name; writes the list in every case.
    bool removePatternFromPathes(const std::string& name);
    // Stores the list joined with " " and flushes the settings store.
    void writeParseData();

private:
    std::vector<std::string>& m_list;
};
