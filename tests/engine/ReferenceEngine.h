// A straightforward, literal reading of the search and filter rules: one
// substring search per syllable per word, every forbidden pair searched in
// every candidate, the letter tables scanned for upper-casing. Slow and
// obviously right; the differential tests compare the engine with it.
#pragma once

#include <string>
#include <vector>

#include "engine/WordsData.h"

namespace reference {

bool validateSyllable(const std::string& s);

// Extends L by X; returns the "skipped" count (-1 when nothing was validated).
int preparePatterns(std::vector<std::string>& L, const std::vector<std::string>& X);

struct SearchResult {
    std::vector<WordPair> words;
    std::vector<std::string> fullPatterns;
    std::vector<std::string> activePatterns;
};

// One search step over `request` (its previous result) and the vocabulary
// lines (used only when request.words is empty).
SearchResult search(const WordsData& request, const std::vector<std::string>& vocabulary);

// The filtered words, or the cleared state when words is empty.
std::vector<WordPair> applyFilters(const WordsData& request);

}  // namespace reference
