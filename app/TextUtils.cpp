#include "app/TextUtils.h"

#include <cmath>
#include <cstdio>

#include "engine/Utf8.h"
#include "platform/Log.h"

namespace {

std::vector<WString> splitLetters(const char32_t* letters) {
    std::vector<WString> table;
    for (const char32_t* p = letters; *p; ++p) table.emplace_back(1, *p);
    return table;
}

}  // namespace

const std::vector<WString> LOWER_CASE_LETTERS = splitLetters(U"оеаинтсрвлкмдпуяыьгзбчйхжшюцщэфъё");
const std::vector<WString> UPPER_CASE_LETTERS = splitLetters(U"ОЕАИНТСРВЛКМДПУЯЫЬГЗБЧЙХЖШЮЦЩЭФЪЁ");

WString s2ws(const std::string& text) { return utf8ToU32(text); }

std::string ws2s(const WString& text) { return u32ToUtf8(text); }

WString ws2uppercase(const WString& text, bool firstLetterOnly) { return u32ToUpper(text, firstLetterOnly); }

std::string s2uppercase(const std::string& text, bool firstLetterOnly) {
    if (text.empty()) return {};
    return ws2s(ws2uppercase(s2ws(text), firstLetterOnly));
}

WString ws2lowercase(const WString& text) {
    WString result = text;
    for (char32_t& c : result) {
        if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    }
    return result;
}

std::string s2lowercase(const std::string& text) { return ws2s(ws2lowercase(s2ws(text))); }

std::string toTime(int secs) {
    if (secs < 0) secs = 0;
    const int minutes = secs / 60;
    const int seconds = secs < 3600 ? secs % 60 : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%i:%s%i", secs < 600 ? "0" : "", minutes, seconds < 10 ? "0" : "", seconds);
    return buffer;
}

int swipeDistance(const pf::Vec2& start, const pf::Vec2& end) {
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    if (distance <= 50.f) return 0;
    const float angle = static_cast<float>(std::fabs(std::atan2(dy, dx)) * 57.29578);
    if (angle > 145.f) return 1;
    if (angle < 45.f) return 2;
    return 0;
}

void printVec2(const pf::Vec2& v, const std::string& label) { pf::log("%s: %.3f, %.3f", label.c_str(), v.x, v.y); }
