#include "ui/Hint.h"

#include <algorithm>

#include "app/Constants.h"

namespace {

struct Marker {
    const char32_t* text;
    int code;
};
// The order in which checkForSpecialSymbol looks for them.
constexpr Marker MARKERS[] = {
    {U"^02", HINT_BLUE}, {U"^03", HINT_RED}, {U"^04", HINT_MARK}, {U"^^^", HINT_PLAIN}, {U"^11", HINT_STRUCK},
};
constexpr size_t MARKER_LENGTH = 3;

}  // namespace

int checkForSpecialSymbol(WString& text, bool remove) {
    for (const Marker& marker : MARKERS) {
        const size_t at = text.find(marker.text);
        if (at == WString::npos) continue;
        if (remove) text.erase(at, MARKER_LENGTH);
        return marker.code;
    }
    return HINT_NONE;
}

int markerAt(const WString& text, size_t pos) {
    if (pos + MARKER_LENGTH > text.size()) return HINT_NONE;
    for (const Marker& marker : MARKERS) {
        if (text.compare(pos, MARKER_LENGTH, marker.text) == 0) return marker.code;
    }
    return HINT_NONE;
}

pf::Color3B hintColor(int code) {
    switch (code) {
    case HINT_BLUE: return COLOR_BLUE;
    case HINT_RED: return COLOR_RED;
    case HINT_MARK: return COLOR_DARK_RED;
    default: return COLOR_GREY;
    }
}

void Hint::AddHint(int code, const WString& text, size_t pos) {
    if (m_runs.empty()) {
        m_runs.push_back({code, text});
        return;
    }
    HintRun& last = m_runs.back();
    if (code == last.code) {
        last.text = text;
        return;
    }
    const size_t cut = std::min(pos, text.size());
    last.text = text.substr(0, cut);
    m_runs.push_back({code, text.substr(cut)});
}

WString Hint::GetLastText() const { return m_runs.empty() ? WString() : m_runs.back().text; }

// Walks the last run's text; each marker found is cut out and starts the next
// run there. Starting from one plain run makes text before the first marker
// plain and a text without markers one plain run.
Hint Hint::parse(const WString& marked) {
    Hint hint;
    hint.AddHint(HINT_PLAIN, marked, 0);
    size_t pos = 0;
    while (true) {
        WString text = hint.GetLastText();
        while (pos < text.size() && markerAt(text, pos) == HINT_NONE) ++pos;
        if (pos >= text.size()) break;
        const int code = markerAt(text, pos);
        text.erase(pos, MARKER_LENGTH);
        const bool sameStyle = code == hint.m_runs.back().code;
        hint.AddHint(code, text, pos);
        // A new run starts at its own beginning; the same style goes on here.
        if (!sameStyle) pos = 0;
    }
    return hint;
}
