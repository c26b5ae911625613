// What diction-search prints: word lines, syllable lines, a count, or one
// compact JSON object.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/WordsData.h"
#include "tools/diction-search/SearchOptions.h"

// Writes what is printed for the request after the search (and the filters,
// when any were asked for); false with the reason (ENOSPC, EIO ...) in
// `error`.
bool writeSearchResult(std::FILE* out, const WordsData& request, const SearchOptions& options, std::string& error);

// --describe: word<TAB>stressed form<TAB>frequency rank (or "-") for every
// word of the vocabulary among `words`, in order; the others go to
// `unknown`. False when the output could not be written.
bool writeDescriptions(std::FILE* out, const std::vector<std::string>& words, std::vector<std::string>& unknown,
                       std::string& error);
