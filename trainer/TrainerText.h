// The text work of the trainer that needs no scene: cutting a word or a line
// into plain and marked runs, the capital modes, the mirror syllable and the
// greedy line breaking. Wide strings throughout, so one Cyrillic letter is
// one character.
#pragma once

#include <functional>
#include <vector>

#include "app/TextUtils.h"

// A piece of a displayed text, drawn in the text colour or the mark colour.
struct TextRun {
    WString text;
    bool marked = false;

    bool operator==(const TextRun&) const = default;
};

// Capital modes of the words display: 1 raises the first letter, 2 every
// letter; any other mode leaves the text as it is. The length never changes.
WString applyCapitalMode(const WString& text, int mode);

// The word with every occurrence of the found syllable marked. Occurrences
// are found in the word as stored (exact, left to right, never overlapping)
// and then the capital mode is applied, so "барабан" with "ба" in mode 1 is
// Ба|ра|ба|н. An empty syllable, or one the word lacks, gives one plain run;
// no run is ever empty (an empty word has none).
std::vector<TextRun> markSyllable(const WString& word, const WString& syllable, int capitalMode);

// Every occurrence of the letter, either case, as a marked one-letter run;
// the line keeps its own letter case. An empty letter gives one plain run.
std::vector<TextRun> markLetter(const WString& line, const WString& letter);

// The runs with a stress mark (U+0301) after the letters at `stressed` and ё
// (Ё in a capital) at `yo`, counted in letters of the whole text as the runs
// spell it; a stressed ё gets no mark. The runs keep their cuts and marking.
std::vector<TextRun> addStress(std::vector<TextRun> runs, const std::vector<int>& stressed, int yo);

// "бра - арб": the syllable, a spaced hyphen and the syllable reversed.
WString withMirror(const WString& syllable);

// Rendered width of a text in the trainer's font.
using MeasureText = std::function<float(const WString&)>;

// Greedy breaking at single spaces: every line is the longest run of whole
// words that fits the width, and the spaces at the breaks are dropped. A word
// wider than the width sits on a line of its own (the caller squeezes it), so
// no character is ever lost and no line is empty. An empty text has no lines.
std::vector<WString> breakLines(const WString& text, float width, const MeasureText& measure);
