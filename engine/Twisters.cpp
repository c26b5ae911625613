#include "engine/Twisters.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

std::string c_all_twistes_path;

namespace {

void copyTwisterAsset() {
    pf::FileUtils& files = pf::FileUtils::getInstance();
    c_all_twistes_path = files.getWritablePath() + "f6g14s";
    // No delete first: the write below replaces the copy atomically.
    std::string asset = files.fullPathForFilename("res/all_twisters");
    pf::log("path to twisters: %s", asset.c_str());
    files.writeStringToFile(files.getStringFromFile(asset), c_all_twistes_path);
    c_all_twistes_path = files.fullPathForFilename(c_all_twistes_path);
    pf::log("path to work vocabulary: %s", c_all_twistes_path.c_str());
}

// The element's "letters" hold `letter`.
bool trains(const rapidjson::Value& twister, const std::string& letter) {
    auto letters = twister.FindMember("letters");
    if (letters == twister.MemberEnd()) return false;
    for (const std::string& entry : getVecdtorFromJson(letters->value))
        if (entry == letter) return true;
    return false;
}

}  // namespace

namespace {

// The twister with its stress marks, when the element has them and they
// mark its very text; otherwise the plain text.
std::string stressedText(const rapidjson::Value& twister, std::string_view text) {
    auto stressed = twister.FindMember("stressed");
    if (stressed == twister.MemberEnd() || !stressed->value.IsString()) return std::string(text);
    std::string_view marked(stressed->value.GetString(), stressed->value.GetStringLength());
    std::string plain;
    plain.reserve(marked.size());
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked.compare(i, 2, "\xCC\x81") == 0) {
            ++i;
            continue;
        }
        plain += marked[i];
    }
    return plain == text ? std::string(marked) : std::string(text);
}

}  // namespace

void GetTwisters(std::vector<std::string>& result, const std::vector<std::string>& letters, bool withStress) {
    if (c_all_twistes_path.empty()) copyTwisterAsset();
    pf::FileUtils& files = pf::FileUtils::getInstance();
    rapidjson::Document document;
    pf::FileUtils::ReadResult read = files.readFile(c_all_twistes_path);
    result.clear();
    if (!read.ok() || pf::parseJson(document, read.text).failed || !document.IsObject()) return;
    auto objects = document.FindMember("objects");
    if (objects == document.MemberEnd() || !objects->value.IsArray()) return;
    const std::string letter = letters.empty() ? std::string() : letters.front();
    for (const rapidjson::Value& twister : objects->value.GetArray()) {
        if (!twister.IsObject()) continue;
        auto text = twister.FindMember("text");
        if (text == twister.MemberEnd() || !text->value.IsString()) continue;  // not expected in the asset; skipped
        if (!letter.empty() && !trains(twister, letter)) continue;
        std::string_view plain(text->value.GetString(), text->value.GetStringLength());
        result.push_back(withStress ? stressedText(twister, plain) : std::string(plain));
    }
}

int getTwisterTypeForLetter(const std::string& choice) {
    static const std::array<std::pair<const char*, int>, 20> kLetters = {{
        {"Б", 3},  {"В", 4},  {"Г", 5},  {"Д", 6},  {"Ж", 7},  {"З", 8},  {"К", 9},  {"Л", 10}, {"М", 11}, {"Н", 12},
        {"П", 13}, {"Р", 14}, {"С", 15}, {"Т", 16}, {"Ф", 17}, {"Х", 18}, {"Ц", 19}, {"Ч", 20}, {"Ш", 21}, {"Щ", 22},
    }};
    if (choice == "Все звуки") return 1;
    for (const auto& [letter, number] : kLetters)
        if (choice == letter) return number;
    return 0;
}

std::vector<std::string> getVecdtorFromJson(const rapidjson::Value& array) {
    std::vector<std::string> out;
    if (!array.IsArray()) return out;
    for (const rapidjson::Value& item : array.GetArray())
        if (item.IsString()) out.emplace_back(item.GetString(), item.GetStringLength());
    return out;
}
