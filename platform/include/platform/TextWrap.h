// Splitting text into paragraphs, words and wrapped lines. Widths come from a
// measuring function, so the same rules serve labels and rich texts.
//
// greedyLineStarts is the one greedy rule of every wrapper above the
// platform too (the trainer's lines, the help pages): each caller says how
// its words join into a line and how wide a line is, and what becomes of a
// word too wide for a line of its own (cut, squeezed or left to the caller).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pf {

class TextWrap {
public:
    using Measure = std::function<float(const std::string&)>;
    // Whether the words first..last (both included) fit on one line.
    using Fits = std::function<bool(size_t first, size_t last)>;

    // Greedy breaking of wordCount words: a word joins the line when the
    // line with it still fits, otherwise it starts the next one; the first
    // word of a line stays there even when it does not fit alone. Gives the
    // index of the first word of every line (none for no words).
    static std::vector<size_t> greedyLineStarts(size_t wordCount, const Fits& fits);

    // Splits at "\n" (a trailing "\n" gives a last empty line).
    static std::vector<std::string> paragraphs(const std::string& text);
    // Words with the spaces that follow them: "ab  cd" -> "ab  ", "cd".
    // Leading spaces form a token of their own.
    static std::vector<std::string> words(const std::string& paragraph);
    // Greedy wrapping of one paragraph at maxWidth. A word wider than the
    // width is broken between characters (the last piece may share its line
    // with the words after it). Lines lose their trailing spaces.
    static std::vector<std::string> wrap(const std::string& paragraph, float maxWidth, const Measure& measure);
    // The longest prefix (whole UTF-8 characters, at least one) of text that
    // measures at most maxWidth.
    static size_t fittingPrefix(const std::string& text, float maxWidth, const Measure& measure);
    static std::string trimRight(const std::string& text);
    // The text without its stress marks (U+0301) and diaereses (U+0308).
    static std::string withoutMarks(const std::string& text);
    // Byte length of the UTF-8 character starting at text[i] (1 for bad bytes),
    // with the stress marks (U+0301) and diaereses (U+0308) that follow it.
    static size_t charLength(const std::string& text, size_t i);
};

}  // namespace pf
