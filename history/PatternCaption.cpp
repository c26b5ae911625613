#include "history/PatternCaption.h"

#include <algorithm>
#include <cctype>

namespace {

struct Code {
    const char* token;
    const char* text;
    bool filter;  // shown in the brackets after the elements
};
constexpr Code kCodes[] = {
    {"2", "гл.", false},      {"3", "согл.", false},      {"11", "без повторов", true}, {"12", "только повторы", true},
    {"21", "в начале", true}, {"22", "в середине", true}, {"23", "в конце", true},
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t to = std::min(text.find(separator, from), text.size());
        if (to > from) parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

bool isDigits(const std::string& token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string captionOfOne(const std::string& name) {
    std::string elements, filters;
    auto append = [](std::string& to, const std::string& piece, const char* separator) {
        if (!to.empty()) to += separator;
        to += piece;
    };
    for (const std::string& token : split(name, '_')) {
        if (token == "result") continue;
        if (token[0] == '-') {
            append(filters, "без " + upperRussian(token.substr(1)), ", ");
        } else if (isDigits(token)) {
            for (const Code& code : kCodes)
                if (token == code.token) append(code.filter ? filters : elements, code.text, code.filter ? ", " : " ");
        } else {
            append(elements, upperRussian(token), " ");
        }
    }
    if (filters.empty()) return elements;
    return elements + " (" + filters + ")";
}

}  // namespace

std::string upperRussian(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        auto lead = static_cast<unsigned char>(out[i]);
        auto next = static_cast<unsigned char>(out[i + 1]);
        if (lead == 0xD0 && next >= 0xB0 && next <= 0xBF) {  // а..п
            out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        } else if (lead == 0xD1 && next >= 0x80 && next <= 0x8F) {  // р..я
            out[i] = static_cast<char>(0xD0);
            out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
        } else if (lead == 0xD1 && next == 0x91) {  // ё
            out[i] = static_cast<char>(0xD0);
            out[i + 1] = static_cast<char>(0x81);
            ++i;
        } else if (lead >= 0xC0) {
            ++i;  // some other two-byte letter: keep both bytes
        }
    }
    return out;
}

std::string patternCaption(const std::string& names) {
    std::string caption;
    for (const std::string& name : split(names, ',')) {
        const std::string one = captionOfOne(name);
        if (one.empty()) continue;
        if (!caption.empty()) caption += "; ";
        caption += one;
    }
    return caption;
}

std::vector<std::string> soundsOf(const TrainingRecord& record) {
    std::vector<std::string> sounds;
    auto add = [&sounds](const std::string& sound) {
        if (!sound.empty() && std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) sounds.push_back(sound);
    };
    if (record.mode == kModeTwisters || record.mode == kModeLiguria) {
        add(upperRussian(record.sound));
        return sounds;
    }
    for (const std::string& name : split(record.pattern, ','))
        for (const std::string& token : split(name, '_'))
            if (token != "result" && token[0] != '-' && !isDigits(token)) add(upperRussian(token));
    return sounds;
}

std::string modeCaption(const std::string& mode) {
    if (mode == kModeWords) return "Слова";
    if (mode == kModeSyllables) return "Слоги";
    if (mode == kModeTwisters) return "Скороговорки";
    if (mode == kModeLiguria) return "Лигурия";
    return mode;
}

std::string trainingCaption(const TrainingRecord& record) {
    const std::string mode = modeCaption(record.mode);
    if (record.mode == kModeTwisters)
        return mode + ": " + (record.sound.empty() ? "все звуки" : upperRussian(record.sound));
    if (record.mode == kModeLiguria) return record.sound.empty() ? mode : mode + ": " + upperRussian(record.sound);
    const std::string pattern = patternCaption(record.pattern);
    return pattern.empty() ? mode : mode + ": " + pattern;
}
