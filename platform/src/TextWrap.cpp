#include "TextWrap.h"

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

std::vector<std::string> TextWrap::wrap(const std::string& paragraph, float maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    std::string line;
    for (std::string word : words(paragraph)) {
        std::string candidate = line + word;
        if (line.empty() || measure(trimRight(candidate)) <= maxWidth) {
            line = candidate;
        } else {
            lines.push_back(trimRight(line));
            line = word;
        }
        // A word alone wider than the line is cut between characters.
        while (measure(trimRight(line)) > maxWidth && trimRight(line).size() > charLength(line, 0)) {
            size_t cut = fittingPrefix(trimRight(line), maxWidth, measure);
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    lines.push_back(trimRight(line));
    return lines;
}

}  // namespace pf
