// Splitting text into paragraphs, words and wrapped lines. Widths come from a
// measuring function, so the same rules serve labels and rich texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pf {

class TextWrap {
public:
    using Measure = std::function<float(const std::string&)>;

    // Splits at "\n" (a trailing "\n" gives a last empty line).
    static std::vector<std::string> paragraphs(const std::string& text);
    // Words with the spaces that follow them: "ab  cd" -> "ab  ", "cd".
    // Leading spaces form a token of their own.
    static std::vector<std::string> words(const std::string& paragraph);
    // Greedy wrapping of one paragraph at maxWidth. A word wider than the
    // width is broken between characters. Lines lose their trailing spaces.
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
