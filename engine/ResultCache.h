// Result cache files (one JSON object per pattern name in the patterns
// folder) and the merge of several saved results for the favorites.
#pragma once

#include <memory>
#include <string>

#include "engine/WordsData.h"

// Writes the request's result to c_patternsFolder + name, atomically (a
// temporary file, synced, renamed over the old one, the folder synced), after
// any pending write has finished.
// False when the file could not be written (the old one, if any, stays),
// with the errno in `error` when given; also false for a name that is no
// pattern name.
bool saveWordsData(const WordsData& request, int* error = nullptr);
// Main-thread entry of the same.
void SaveWordsData(const std::shared_ptr<WordsData>& request);

// The search worker's write in two halves, so that the user sees the result
// while it goes to disk. beginCacheWrite turns the result into the file's
// text (waiting for the write before it to finish first; the text has one
// buffer) and marks the write pending; the request is not touched after it.
// finishCacheWrite writes that text and ends the pending write. Both on the
// same thread, in that order; beginCacheWrite returns false, and nothing is
// pending, for a name that is no pattern name.
bool beginCacheWrite(const WordsData& request);
void finishCacheWrite();
// Waits until no cache write is pending. NOTE: whoever reads, deletes or
// tests for a cache file outside a worker must call this first: the file of
// a pending write does not exist yet, or is about to be replaced. Every
// worker started by launchWorker waits for it before it begins.
void waitForCacheWrite();
// Whether a write is pending (for the idle checks of scripts and tests).
bool cacheWritePending();

// Reads a cache file into the request (replacing or appending its three
// lists, and setting name). A file that does not parse is deleted, logged and
// raises m_abortParseAsync; a file with a member of the wrong type leaves the
// request unchanged. Returns false when the read ended as aborted (the file
// did not parse, or the abort flag was raised before the request was touched),
// true when the read completed, applied or not.
// `applied` (when given) tells whether the file's lists were taken.
bool readSavedPatterns(WordsData& request, const std::string& path, bool replace, bool* applied = nullptr);

// Whether the cache file at path can be opened for reading: 0, or the errno
// (ENOENT when there is none). A link is not followed.
int cacheFileReadError(const std::string& path);

// Starts the merge worker over request->savedPaths; it ends with
// clearRepeated() and request->onComplete() on the worker thread. False (and
// nothing started) when a worker runs already.
bool GetSavedWordsAsync(const std::shared_ptr<WordsData>& request);
// The merge worker's body. It takes its own reference and hands it to the
// main thread at the end, so the request (and onComplete's captures) is
// released there.
void getSavedWords(std::shared_ptr<WordsData> request);
