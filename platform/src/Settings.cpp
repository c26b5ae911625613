#include "platform/Settings.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <string_view>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SettingsSalvage.h"

namespace pf {
namespace {

std::string damagedName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = path + ".damaged-" + stamp;
    // Two damaged files within one second must not overwrite each other.
    std::string candidate = name;
    for (int n = 2; FileUtils::getInstance().isFileExist(candidate); ++n) candidate = name + "-" + std::to_string(n);
    return candidate;
}

// The text of every top-level member's value exactly as it stands in the
// file. NOTE: a value the store does not use is written back from this text,
// not from the parsed value: RapidJSON's quick number parsing can land one
// unit off the nearest double, so a number rewritten from its parsed value
// would drift a little at every load and flush.
class RawMembers : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RawMembers> {
public:
    using Stream = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

    RawMembers(const std::string& text, const Stream& stream) : m_text(text), m_stream(stream) {}

    bool StartObject() { return ++m_depth, true; }
    bool StartArray() { return ++m_depth, true; }
    bool EndObject(rapidjson::SizeType) { return closeLevel(); }
    bool EndArray(rapidjson::SizeType) { return closeLevel(); }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == 1) {
            m_key.assign(key, length);
            m_valueStart = m_stream.Tell();  // just past the key; the colon follows
        }
        return true;
    }
    // Every scalar: a whole value when it stands right under the root.
    bool Default() {
        if (m_depth == 1) valueEnded();
        return true;
    }

    std::map<std::string, std::string> values;

private:
    bool closeLevel() {
        if (--m_depth == 1) valueEnded();
        return true;
    }
    void valueEnded() {
        std::string_view raw(m_text);
        raw = raw.substr(m_valueStart, m_stream.Tell() - m_valueStart);
        raw.remove_prefix(std::min(raw.find_first_not_of(" \t\r\n:"), raw.size()));
        values[m_key] = std::string(raw);
    }

    const std::string& m_text;
    const Stream& m_stream;
    int m_depth = 0;
    std::string m_key;
    size_t m_valueStart = 0;
};

// Only called for text that parsed as a document, so the nesting is bounded.
std::map<std::string, std::string> rawMembers(const std::string& text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    RawMembers::Stream stream(memory);
    RawMembers handler(text, stream);
    rapidjson::Reader reader;
    reader.Parse(stream, handler);
    return std::move(handler.values);
}

}  // namespace

Settings& Settings::getInstance() {
    static Settings instance;
    return instance;
}

void Settings::load(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    m_path = path.empty() ? files.getConfigPath() + "settings.json" : path;
    m_values.clear();
    m_readFailed = false;
    m_damage = Damage{};

    FileUtils::ReadResult read = files.readFile(m_path);
    if (read.status == FileUtils::ReadResult::Status::MISSING) return;
    if (!read.ok()) {
        m_readFailed = true;
        log("Settings file %s cannot be read (%s); it is left as it is and this run keeps its settings in memory "
            "only",
            m_path.c_str(), read.error.c_str());
        return;
    }
    rapidjson::Document doc;
    JsonParseError error = parseJson(doc, read.text);
    if (error.failed || !doc.IsObject()) {
        std::string aside = damagedName(m_path);
        std::string reason = error.failed ? error.reason : "not an object";
        bool kept = files.renameFile(m_path, aside);
        log("Settings file %s is damaged (%s)%s%s", m_path.c_str(), reason.c_str(),
            kept ? "; the damaged file is kept as " : "", kept ? aside.c_str() : "");
        takeSalvage(read.text);
        m_damage.keptAs = kept ? aside : "";
        return;
    }
    std::map<std::string, std::string> raw;
    bool rawRead = false;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsInt()) {
            m_values[key] = value.GetInt();
        } else if (value.IsString()) {
            m_values[key] = std::string(value.GetString(), value.GetStringLength());
        } else {
            if (!std::exchange(rawRead, true)) raw = rawMembers(read.text);
            auto text = raw.find(key);
            if (text != raw.end() && !text->second.empty()) {
                m_values[key] = Other{text->second};
            } else {
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                value.Accept(writer);
                m_values[key] = Other{std::string(buffer.GetString(), buffer.GetSize())};
            }
            log("Settings file %s: value of \"%s\" is neither an integer nor a text; kept as it is, read as the "
                "default",
                m_path.c_str(), key.c_str());
        }
    }
}

void Settings::takeSalvage(const std::string& text) {
    m_damage.damaged = true;
    // NOTE: a settings file is a few kilobytes; one far larger is no
    // settings file, and reading it member by member is not worth its cost.
    constexpr size_t kLargestSalvaged = 4u << 20;
    if (text.size() > kLargestSalvaged) {
        m_damage.unnamedLost = true;
        log("Settings file %s is too large to be read in parts; starting with empty settings", m_path.c_str());
        return;
    }
    SalvagedSettings salvage = salvageSettings(text);
    for (SalvagedSettings::Member& member : salvage.members) {
        rapidjson::Document value;
        parseJson(value, member.rawValue);
        if (value.IsInt()) m_values[member.key] = value.GetInt();
        else if (value.IsString()) m_values[member.key] = std::string(value.GetString(), value.GetStringLength());
        else m_values[member.key] = Other{std::move(member.rawValue)};
    }
    m_damage.lostKeys = std::move(salvage.damagedKeys);
    m_damage.cutShort = salvage.cutShort;
    m_damage.unnamedLost = salvage.unnamedLost;
    std::string lost;
    for (const std::string& key : m_damage.lostKeys) lost += (lost.empty() ? "" : ", ") + key;
    log("Settings file %s: %lu settings kept, damaged values left out: %s%s%s", m_path.c_str(),
        static_cast<unsigned long>(m_values.size()), lost.empty() ? "none" : lost.c_str(),
        m_damage.cutShort ? "; the file is cut short" : "",
        m_damage.unnamedLost ? "; a stretch of it held no readable setting" : "");
}

Settings::Kind Settings::kindOf(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return Kind::NONE;
    if (std::holds_alternative<int>(it->second)) return Kind::INTEGER;
    if (std::holds_alternative<std::string>(it->second)) return Kind::TEXT;
    return Kind::OTHER;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return defaultValue;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return defaultValue;
}

void Settings::setIntegerForKey(const std::string& key, int value) { m_values[key] = value; }

void Settings::setStringForKey(const std::string& key, const std::string& value) { m_values[key] = value; }

bool Settings::hasKey(const std::string& key) const {
    Kind kind = kindOf(key);
    return kind == Kind::INTEGER || kind == Kind::TEXT;
}

void Settings::deleteValueForKey(const std::string& key) { m_values.erase(key); }

bool Settings::flush() {
    if (m_path.empty()) m_path = FileUtils::getInstance().getConfigPath() + "settings.json";
    if (m_readFailed) {
        m_flushError = EACCES;
        log("Settings were not saved: %s could not be read at launch and is not written over", m_path.c_str());
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : m_values) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (const int* number = std::get_if<int>(&value)) {
            writer.Int(*number);
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            writer.String(text->c_str(), static_cast<rapidjson::SizeType>(text->size()));
        } else {
            const std::string& json = std::get<Other>(value).json;
            writer.RawValue(json.c_str(), json.size(), rapidjson::kObjectType);
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text += '\n';
    if (FileUtils::getInstance().writeStringToFile(text, m_path, &m_flushError)) return true;
    log("Settings were not saved to %s", m_path.c_str());
    return false;
}

}  // namespace pf
