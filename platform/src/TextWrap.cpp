#include "platform/TextWrap.h"

namespace pf {

std::vector<std::string> TextWrap::paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> TextWrap::words(const std::string& paragraph) {
    std::vector<std::string> out;
    size_t i = 0, n = paragraph.size();
    if (i < n && paragraph[i] == ' ') {
        while (i < n && paragraph[i] == ' ') ++i;
        out.push_back(paragraph.substr(0, i));
    }
    while (i < n) {
        size_t start = i;
        while (i < n && paragraph[i] != ' ') ++i;
        while (i < n && paragraph[i] == ' ') ++i;
        out.push_back(paragraph.substr(start, i - start));
    }
    return out;
}

std::string TextWrap::trimRight(const std::string& text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string TextWrap::withoutMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xCC\x81") == 0 || text.compare(i, 2, "\xCC\x88") == 0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

size_t TextWrap::charLength(const std::string& text, size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) return 1;
    // A stress mark or a diaeresis belongs to its letter: a cut never leaves
    // it at the start of a line.
    while (text.compare(i + len, 2, "\xCC\x81") == 0 || text.compare(i + len, 2, "\xCC\x88") == 0) len += 2;
    return len;
}

size_t TextWrap::fittingPrefix(const std::string& text, float maxWidth, const Measure& measure) {
    size_t fit = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = i + charLength(text, i);
        if (fit > 0 && measure(text.substr(0, next)) > maxWidth) break;
        fit = next;
        i = next;
    }
    return fit;
}

std::vector<size_t> TextWrap::greedyLineStarts(size_t wordCount, const Fits& fits) {
    std::vector<size_t> starts;
    if (wordCount == 0) return starts;
    starts.push_back(0);
    for (size_t word = 1; word < wordCount; ++word)
        if (!fits(starts.back(), word)) starts.push_back(word);
    return starts;
}

std::vector<std::string> TextWrap::wrap(const std::string& paragraph, float maxWidth, const Measure& measure) {
    // A word alone wider than the line is cut between characters first: each
    // piece starts a line, and only the last one goes on with the words after
    // it. (No line could take the whole word, not even one of spaces only.)
    std::vector<std::string> pieces;
    std::vector<bool> cut;  // the piece is one of a cut word's
    for (std::string word : words(paragraph)) {
        bool wasCut = false;
        while (measure(trimRight(word)) > maxWidth && trimRight(word).size() > charLength(word, 0)) {
            const size_t fit = fittingPrefix(trimRight(word), maxWidth, measure);
            pieces.push_back(word.substr(0, fit));
            cut.push_back(true);
            word = word.substr(fit);
            wasCut = true;
        }
        pieces.push_back(word);
        cut.push_back(wasCut);
    }
    auto join = [&](size_t first, size_t last) {
        std::string line;
        for (size_t piece = first; piece <= last; ++piece) line += pieces[piece];
        return line;
    };
    const std::vector<size_t> starts = greedyLineStarts(pieces.size(), [&](size_t first, size_t last) {
        return !cut[last] && measure(trimRight(join(first, last))) <= maxWidth;
    });
    std::vector<std::string> lines;
    for (size_t line = 0; line < starts.size(); ++line) {
        const size_t last = line + 1 < starts.size() ? starts[line + 1] - 1 : pieces.size() - 1;
        lines.push_back(trimRight(join(starts[line], last)));
    }
    if (lines.empty()) lines.emplace_back();  // an empty paragraph is one empty line
    return lines;
}

}  // namespace pf
