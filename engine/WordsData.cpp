#include "engine/WordsData.h"

#include <algorithm>

namespace {

template <typename T>
void sortUnique(std::vector<T>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    list.shrink_to_fit();
}

}  // namespace

void WordsData::clear() {
    name.clear();
    nextName.clear();
    displayName.clear();
    elementAlternatives.clear();
    fullPatterns.clear();
    activePatterns.clear();
    savedPaths.clear();
    words.clear();
    filteredWords.clear();
    clearFilters();
    tooLong = false;
    mergeIncomplete = false;
    unreadableFile.clear();
}

void WordsData::clearRepeated() {
    // Texts compare bytewise (char_traits<char> compares as unsigned char),
    // which is the order the merge promises.
    words.sortUnique();
    sortUnique(activePatterns);
    fullPatterns.sortUnique();
}

std::string WordsData::generatePath() {
    std::string path = name + filterSuffixes(*this);
    displayName = path;
    size_t at = displayName.find("result_");
    if (at != std::string::npos) displayName.erase(at, 7);
    return path;
}
