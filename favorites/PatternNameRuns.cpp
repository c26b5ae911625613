#include "favorites/PatternNameRuns.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/Constants.h"
#include "app/TextUtils.h"
#include "engine/FilterTable.h"
#include "engine/Letters.h"

namespace {

// Reads the leading decimal digits; a run too long for a long is no code.
long readCode(const std::string& token) {
    long value = 0;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        if (value > 1000000) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A filter's mark follows the pattern after a space, which is never struck.
void appendFilterMark(std::vector<NameRun>& runs, const FilterKind& kind) {
    if (kind.markStruck) {
        runs.push_back({" ", COLOR_GREY});
        runs.push_back({kind.mark, COLOR_GREY, true});
    } else {
        runs.push_back({std::string(" ") + kind.mark, COLOR_GREY});
    }
}

void appendNumber(std::vector<NameRun>& runs, long code) {
    if (code == SYLLABLE_ELEMENT_VOWEL) {
        runs.push_back({"[•]", COLOR_RED});
        return;
    }
    if (code == SYLLABLE_ELEMENT_CONSONANT) {
        runs.push_back({"[•]", COLOR_BLUE});
        return;
    }
    for (const FilterKind& kind : FILTER_KINDS) {
        // The SOUND piece holds no number ("_-л").
        if (kind.mark && readCode(kind.suffix + 1) == code) appendFilterMark(runs, kind);
    }
}

}  // namespace

std::vector<NameRun> patternNameRuns(const std::string& name) {
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    std::istringstream tokens(spaced);
    std::vector<NameRun> runs;
    for (std::string token; tokens >> token;) {
        if (token == "result") continue;
        if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            appendNumber(runs, readCode(token));
        } else if (token.find(soundFilterKind().suffix + 1) != std::string::npos) {
            runs.push_back({" " + s2uppercase(token, false), COLOR_GREY});
        } else {
            const bool vowel = std::find(VOWELS.begin(), VOWELS.end(), token) != VOWELS.end();
            runs.push_back({s2uppercase(token, false), vowel ? COLOR_RED : COLOR_BLUE});
        }
    }
    return runs;
}

void appendNameRuns(pf::RichText& text, const std::vector<NameRun>& runs, const std::string& font, float size) {
    for (const NameRun& run : runs)
        text.pushBackElement(pf::RichElementText::create(
            0, run.color, 255, run.text, font, size, run.struck ? uint32_t{pf::RichElementText::STRIKETHROUGH} : 0u));
}
