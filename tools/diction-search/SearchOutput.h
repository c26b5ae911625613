// What diction-search prints: word lines, syllable lines, a count, or one
// compact JSON object.
#pragma once

#include <cstdio>
#include <string>

#include "engine/WordsData.h"
#include "tools/diction-search/SearchOptions.h"

// Writes what is printed for the request after the search (and the filters,
// when any were asked for); false with the reason (ENOSPC, EIO ...) in
// `error`.
bool writeSearchResult(std::FILE* out, const WordsData& request, const SearchOptions& options, std::string& error);
