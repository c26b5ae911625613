// Printable worksheets: an A4 PDF of a word list or of tongue twisters, drawn
// with cairo in the application's fonts. Words stand in columns, each with a
// check box, the found syllable in the mark colour and the stress accent;
// twisters stand one to a block with their sound marked. Every page has its
// number. Pages are written as they are drawn, so a list of any length needs
// only one page in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct WorksheetItem {
    std::string text;  // the word or the twister
    std::string mark;  // words: the found syllable; twisters: the sound (any case); empty: nothing marked
    // Words: the letters (characters from 0) that get the accent, and the
    // letter written е that is ё (-1: none), as the stress table has them.
    std::vector<int> stressed;
    int yo = -1;
};

struct WorksheetSetup {
    std::string title;     // "Р гл. (в начале)" or "Скороговорки: Р"
    std::string subtitle;  // "4 января 2027 · 1234 слова"
    bool twisters = false;
    std::string regularFont;  // font files (TrueType)
    std::string boldFont;
};

struct WorksheetResult {
    bool ok = false;
    int pages = 0;
    std::string error;  // when not ok
};

// Writes the worksheet of `count` items to `path`, replacing it only once
// the new file is complete on disk. `item(i, out)` is called once per item,
// in order.
WorksheetResult writeWorksheet(const std::string& path, const WorksheetSetup& setup, size_t count,
                               const std::function<void(size_t, WorksheetItem&)>& item);

// Which letters of a word lie in an occurrence of the mark, letter case
// aside: a word is printed as the trainer shows it ("Рама", "РАМА"), its
// syllable as the search found it ("ра").
std::vector<bool> markedLetters(const std::u32string& word, const std::u32string& mark);

// "4 января 2027", the local date of that moment.
std::string worksheetDate(long long unixSeconds);
// The Russian noun after a count: "1 слово", "3 слова", "5 слов"; twisters:
// "1 скороговорка", "3 скороговорки", "5 скороговорок".
std::string worksheetCount(size_t count, bool twisters);
