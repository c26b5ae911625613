#include "app/LayoutFile.h"

#include <cmath>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

bool LayoutFile::load(const std::string& fullPath) {
    m_document.SetNull();
    pf::FileUtils::ReadResult read = pf::FileUtils::getInstance().readFile(fullPath);
    if (!read.ok()) {
        pf::log("layout file %s cannot be read (%s); every position is the visible origin", fullPath.c_str(),
                read.error.c_str());
        return false;
    }
    return parse(read.text);
}

bool LayoutFile::parse(const std::string& text) {
    m_document.SetNull();
    rapidjson::Document parsed;
    const pf::JsonParseError error = pf::parseJson(parsed, text);
    if (error.failed || !parsed.IsObject()) {
        pf::log("layout file is not a JSON object (%s at offset %zu); every position is the visible origin",
                error.failed ? error.reason.c_str() : "another value", error.offset);
        return false;
    }
    m_document.Swap(parsed);
    return true;
}

float LayoutFile::numberMember(const rapidjson::Value& entry, const char* key) {
    auto it = entry.FindMember(key);
    if (it == entry.MemberEnd() || !it->value.IsNumber()) return 0.f;
    // NOTE: a fraction outside the visible area (or 1e39, which is infinite
    // as a float) would put a button where no one can reach it; such a
    // number counts as missing.
    const double value = it->value.GetDouble();
    if (!std::isfinite(value) || value < 0.0 || value > 1.0) return 0.f;
    return static_cast<float>(value);
}

pf::Vec2 LayoutFile::fraction(const std::string& name) const {
    if (!m_document.IsObject()) return pf::Vec2::ZERO;
    auto it = m_document.FindMember(rapidjson::StringRef(name.c_str(), name.size()));
    if (it == m_document.MemberEnd() || !it->value.IsObject()) return pf::Vec2::ZERO;
    return {numberMember(it->value, "x"), numberMember(it->value, "y")};
}
