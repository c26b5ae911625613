// The working vocabulary and the patterns folder (the result cache), prepared
// once at launch on the main thread and only read afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern std::string c_work_vocabulary_path;  // full path of the working vocabulary
extern std::string c_patternsFolder;        // full path of the patterns folder, ends with "/"
extern int32_t c_timeStamp;                 // first line of the vocabulary asset
extern int32_t c_totalWords;                // second line of the vocabulary asset

// The largest vocabulary file read (the shipped one is some 3 MB): a larger
// one is refused before it is read, so a wrong or hostile file cannot cost
// gigabytes of memory.
inline constexpr uint64_t kMaxVocabularyBytes = uint64_t(256) << 20;

// Writes the working vocabulary from "res/all_words.txt" and creates the
// patterns folder (seeding it with "res/result_2_р_ы" on the first launch).
// Each stage runs only while its global is still empty. An asset larger
// than kMaxVocabularyBytes is refused like a malformed one.
void PrepareVocabulary(bool firstLaunch);
// Empties the globals PrepareVocabulary set, so that the next call prepares
// both again (in another writable directory). No worker may be running.
void ForgetPreparedVocabulary();

// For a search without files (the command line): `text`, a vocabulary read
// or mapped from the file at `path` (header and words, like the asset), is
// searched in memory instead of a working copy; c_timeStamp and c_totalWords
// come from its header. No patterns folder is made, so nothing is cached.
// NOTE: only the view is kept. Without an `owner` the caller keeps the text
// alive while it is searched, and the found words are copied out of it; with
// one, the text must not change while `owner` lives, and the results of a
// first element refer to it (and keep `owner`) instead of copying the words.
void UseVocabularyInMemory(std::string_view text, const std::string& path, std::shared_ptr<const void> owner = nullptr);
// The words of that vocabulary, or null when the working file is searched.
const std::string_view* VocabularyInMemory();
// What keeps that text alive, if the caller gave it.
std::shared_ptr<const void> VocabularyInMemoryOwner();
// Whether those words are UTF-8 as a whole (checked once when set, in one
// pass much quicker than line by line), so no line needs its own check.
bool VocabularyInMemoryIsValidUtf8();

// How many entries a scan of the working vocabulary may reserve: the header's
// count, but never more than the lines the working file was written with (a
// vocabulary in memory: than its bytes), so a damaged header cannot ask for
// gigabytes.
int32_t VocabularyReserveLines();

// A copy of c_patternsFolder.
std::string GetPatternsFolder();

// The cache file of a pattern: c_patternsFolder + name. The one place where a
// file name joins the folder: a name that is not a pattern name
// (isPatternName), and so could lead out of the folder, gives an empty path
// and a log line. Every caller treats an empty path as "no such file".
std::string PatternFilePath(const std::string& name);
