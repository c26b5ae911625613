// diction-search --pdf FILE: the found words as a worksheet to print, by the
// worksheet module (loaded only here, so no other run loads cairo).
#pragma once

#include <string>

#include "engine/WordsData.h"
#include "tools/diction-search/SearchOptions.h"

// Writes the worksheet; false with the reason (the module or its fonts
// missing, the file not writable). `pages` gets the number of pages.
bool writeSearchPdf(const WordsData& request, const SearchOptions& options, int& pages, std::string& error);
