// The favorites: an ordered list of pattern names (owned by the caller, the
// shell's Common) persisted as one space-separated text under
// "patterns_saved_data" in the settings store. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/WordsData.h"

class FavoritesStore {
public:
    explicit FavoritesStore(std::vector<std::string>& patternsPathes) : m_list(patternsPathes) {}

    // Prepares the vocabulary, then loads the list: on the first launch just
    // "result_2_р_ы", otherwise the stored names whose cache file exists.
    void initPatternsPathes(bool isFirstLaunch);
    // Appends a name that is not there yet and writes the list.
    void updatePatternsPathes(const std::string& name);

    // A favorite saved only once it is on disk: the result's cache file
    // (written now when `writeResult`, or when it is missing), then the list
    // in the settings store, flushed. A cache file that is there but cannot
    // be read is not written over: the save fails. On failure the list and
    // the stored text are as they were, and `error` is the errno of the step
    // that failed.
    struct Saved {
        bool ok = false;
        int error = 0;
        bool resultUnreadable = false;  // the cache file is there but cannot be read
    };
    Saved saveFavorite(const WordsData& result, bool writeResult);
    // Removes the first entry equal to name and writes the list; false when
    // the name is not there. When the list cannot be written, the entry
    // stays (in the list and in the stored text), false is returned and
    // `error` holds the errno.
    bool removePatternFromPathes(const std::string& name, int* error = nullptr);
    // Stores the list joined with " " and flushes the settings store; false
    // (errno in `error`) when the flush failed.
    bool writeParseData(int* error = nullptr);

private:
    std::vector<std::string>& m_list;
};

// Why a favorite could not be written, as the user reads it after "Не удалось
// сохранить шаблон: " or "Не удалось удалить шаблон: ".
const char* favoriteFailureReason(const FavoritesStore::Saved& failure);
