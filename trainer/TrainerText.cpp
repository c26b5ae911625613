#include "trainer/TrainerText.h"

#include <algorithm>

#include "platform/TextWrap.h"

namespace {

void appendRun(std::vector<TextRun>& runs, WString text, bool marked) {
    if (!text.empty()) runs.push_back({std::move(text), marked});
}

}  // namespace

WString applyCapitalMode(const WString& text, int mode) {
    if (mode == 1) return ws2uppercase(text, true);
    if (mode == 2) return ws2uppercase(text, false);
    return text;
}

std::vector<TextRun> markSyllable(const WString& word, const WString& syllable, int capitalMode) {
    const WString shown = applyCapitalMode(word, capitalMode);
    std::vector<TextRun> runs;
    size_t from = 0;
    if (!syllable.empty()) {
        // Searched in the stored word: capitals would hide the first occurrence.
        for (size_t at = word.find(syllable); at != WString::npos; at = word.find(syllable, from)) {
            appendRun(runs, shown.substr(from, at - from), false);
            appendRun(runs, shown.substr(at, syllable.size()), true);
            from = at + syllable.size();
        }
    }
    appendRun(runs, shown.substr(from), false);
    return runs;
}

std::vector<TextRun> markLetter(const WString& line, const WString& letter) {
    std::vector<TextRun> runs;
    if (letter.empty()) {
        appendRun(runs, line, false);
        return runs;
    }
    const WString upperLine = ws2uppercase(line, false);
    const WString upperLetter = ws2uppercase(letter, false);
    size_t from = 0;
    for (size_t at = upperLine.find(upperLetter); at != WString::npos; at = upperLine.find(upperLetter, at + 1)) {
        appendRun(runs, line.substr(from, at - from), false);
        appendRun(runs, line.substr(at, upperLetter.size()), true);
        from = at + upperLetter.size();
    }
    appendRun(runs, line.substr(from), false);
    return runs;
}

WString withMirror(const WString& syllable) { return syllable + U" - " + WString(syllable.rbegin(), syllable.rend()); }

std::vector<WString> breakLines(const WString& text, float width, const MeasureText& measure) {
    // Every single space breaks: two spaces in a row hold an empty word.
    std::vector<WString> words;
    for (size_t begin = 0;;) {
        const size_t end = text.find(U' ', begin);
        words.push_back(text.substr(begin, end == WString::npos ? WString::npos : end - begin));
        if (end == WString::npos) break;
        begin = end + 1;
    }
    auto join = [&](size_t first, size_t last) {
        WString line = words[first];
        for (size_t word = first + 1; word <= last; ++word) line += U' ' + words[word];
        return line;
    };
    const std::vector<size_t> starts = pf::TextWrap::greedyLineStarts(
        words.size(), [&](size_t first, size_t last) { return measure(join(first, last)) <= width; });
    std::vector<WString> lines;
    for (size_t line = 0; line < starts.size(); ++line) {
        const size_t last = line + 1 < starts.size() ? starts[line + 1] - 1 : words.size() - 1;
        WString joined = join(starts[line], last);
        if (!joined.empty()) lines.push_back(std::move(joined));
    }
    return lines;
}

std::vector<TextRun> addStress(std::vector<TextRun> runs, const std::vector<int>& stressed, int yo) {
    if (stressed.empty() && yo < 0) return runs;
    int letter = 0;
    for (TextRun& run : runs) {
        WString marked;
        marked.reserve(run.text.size() + stressed.size());
        for (char32_t c : run.text) {
            if (letter == yo && (c == U'е' || c == U'Е')) c = c == U'е' ? U'ё' : U'Ё';
            marked += c;
            const bool isYo = c == U'ё' || c == U'Ё';
            if (!isYo && std::find(stressed.begin(), stressed.end(), letter) != stressed.end()) marked += U'\u0301';
            ++letter;
        }
        run.text = std::move(marked);
    }
    return runs;
}
