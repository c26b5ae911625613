#include "app/TextUtils.h"

#include <cmath>
#include <cstdio>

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
