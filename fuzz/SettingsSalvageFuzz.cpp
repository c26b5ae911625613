// The reader of damaged settings files on arbitrary bytes, two ways:
// - the bytes as a whole file: no crash, every member it keeps has a value
//   that is valid JSON on its own, and an object on one line that parses
//   whole gives all its members;
// - the bytes as damage to a file the store wrote (one member a line): a
//   stretch replaced by bytes of the input, or the file cut there. Every
//   member whose line the damage did not touch is kept with its value.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Json.h"
#include "platform/SettingsSalvage.h"

namespace {

struct Line {
    const char* key;
    const char* value;
};

// Values of every kind the store writes, and names and texts in Cyrillic and
// with escapes.
const std::vector<Line>& goodLines() {
    static const std::vector<Line> lines = {
        {"app_launches_counter", "12"},
        {"app_version", "\"v0.1.0\""},
        {"mark_pattern_with_color", "0"},
        {"patterns_saved_data", "\"result_2_р_ы result_р_2 result_л_2_21\""},
        {"quoted", "\"a \\\"b\\\" \\\\ \\u0436\""},
        {"window", "{\"x\": [1, -2.5e3], \"y\": null}"},
        {"words_big_letters_type", "-1"},
        {"заметка", "\"скороговорка\""},
    };
    return lines;
}

void checkWhole(const std::string& text) {
    const pf::SalvagedSettings salvage = pf::salvageSettings(text);
    for (const auto& member : salvage.members) {
        rapidjson::Document value;
        if (pf::parseJson(value, member.rawValue).failed) fuzz::fail("a kept value does not parse");
    }
    // A whole object on one line: every member, none lost. (A nested value
    // over several lines counts as damage when the file is damaged.)
    rapidjson::Document whole;
    // The parser also ends a text at a zero byte; the reader does not. And
    // it takes a stray first byte for a byte-order mark's ("\xBB{}" parses
    // whole), where the reader, as the store writes a file, wants the "{".
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] != '{') return;
    if (text.find_first_of(std::string("\n\0", 2)) != std::string::npos || pf::parseJson(whole, text).failed ||
        !whole.IsObject())
        return;
    if (!salvage.damagedKeys.empty() || salvage.cutShort || salvage.unnamedLost)
        fuzz::fail("a file that parses whole was read as damaged");
    if (salvage.members.size() != whole.MemberCount()) fuzz::fail("a file that parses whole lost a member");
}

void checkDamaged(const uint8_t* data, size_t size) {
    if (size < 4) return;
    std::string good = "{\n";
    std::vector<size_t> lineStart, lineEnd;  // each member's line, its '\n' included
    const std::vector<Line>& lines = goodLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        lineStart.push_back(good.size());
        good += std::string("    \"") + lines[i].key + "\": " + lines[i].value + (i + 1 < lines.size() ? ",\n" : "\n");
        lineEnd.push_back(good.size());
    }
    good += "}\n";
    const size_t start = (size_t(data[0]) << 8 | data[1]) % (good.size() + 1);
    const size_t length = data[2] % 48;
    const bool cut = data[3] & 1;
    const std::string replacement(reinterpret_cast<const char*>(data) + 4, size - 4);
    const size_t end = cut ? good.size() : std::min(good.size(), start + length);
    const std::string text = good.substr(0, start) + (cut ? "" : replacement + good.substr(end));

    const pf::SalvagedSettings salvage = pf::salvageSettings(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Untouched: the line ends before the damage, or begins after it
        // (after the line end before it, too, which the reading starts at).
        const bool before = lineEnd[i] <= start;
        const bool after = !cut && lineStart[i] > end;
        if (!before && !after) continue;
        // The damage may write the very name again (a member of its own),
        // also as a name whose closing quote is the text after the damage
        // ("patterns_saved_data + ": {...} of the line it cut into), or
        // whose opening quote is the text before it (the damage starting
        // just after a line's '"' and going on app_launches_counter": 3).
        const std::string opened = std::string("\"") + lines[i].key;
        const size_t damagedLine = good.rfind('\n', start == 0 ? 0 : start - 1);
        const size_t from = damagedLine == std::string::npos ? 0 : damagedLine + 1;
        if (text.substr(from, start - from + replacement.size()).find(opened) != std::string::npos) continue;
        bool kept = false;
        for (const auto& member : salvage.members)
            if (member.key == lines[i].key) kept = member.rawValue == lines[i].value;
        if (!kept) fuzz::fail("a member the damage did not touch was lost or changed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkWhole(std::string(reinterpret_cast<const char*>(data), size));
    checkDamaged(data, size);
    return 0;
}
