// Result cache files (one JSON object per pattern name in the patterns
// folder) and the merge of several saved results for the favorites.
#pragma once

#include <memory>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/WordsData.h"

// Writes the request's result to c_patternsFolder + name, atomically.
void saveWordsData(const WordsData& request);

// Writes the pairs as the cache file's "words" array: one object per pair
// with "w" (the word), then "p" (the syllable). The command-line search's JSON
// output uses the same form.
void writeWordPairs(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::vector<WordPair>& words);
// Main-thread entry of the same.
void SaveWordsData(const std::shared_ptr<WordsData>& request);

// Reads a cache file into the request (replacing or appending its three
// lists, and setting name). A file that does not parse is deleted, logged and
// raises m_abortParseAsync; a file with a member of the wrong type leaves the
// request unchanged. Returns false when the read ended as aborted (the file
// did not parse, or the abort flag was raised before the request was touched),
// true when the read completed, applied or not.
bool readSavedPatterns(WordsData& request, const std::string& path, bool replace);

// Starts the merge worker over request->savedPaths; it ends with
// clearRepeated() and request->onComplete() on the worker thread. False (and
// nothing started) when a worker runs already.
bool GetSavedWordsAsync(const std::shared_ptr<WordsData>& request);
// The merge worker's body. It takes its own reference and hands it to the
// main thread at the end, so the request (and onComplete's captures) is
// released there.
void getSavedWords(std::shared_ptr<WordsData> request);
