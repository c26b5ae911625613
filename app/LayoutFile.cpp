#include "app/LayoutFile.h"

#include "platform/Files.h"
#include "platform/Log.h"

bool LayoutFile::load(const std::string& fullPath) {
    m_document.SetNull();
    if (!pf::FileUtils::getInstance().isFileExist(fullPath)) {
        pf::log("layout file %s is missing; every position is the visible origin", fullPath.c_str());
        return false;
    }
    return parse(pf::FileUtils::getInstance().getStringFromFile(fullPath));
}

bool LayoutFile::parse(const std::string& text) {
    m_document.SetNull();
    rapidjson::Document parsed;
    parsed.Parse(text.c_str(), text.size());
    if (parsed.HasParseError() || !parsed.IsObject()) {
        pf::log("layout file is not a JSON object (error at offset %zu); every position is the visible origin",
                parsed.GetErrorOffset());
        return false;
    }
    m_document.Swap(parsed);
    return true;
}

float LayoutFile::numberMember(const rapidjson::Value& entry, const char* key) {
    auto it = entry.FindMember(key);
    if (it == entry.MemberEnd() || !it->value.IsNumber()) return 0.f;
    return it->value.GetFloat();
}

pf::Vec2 LayoutFile::fraction(const std::string& name) const {
    if (!m_document.IsObject()) return pf::Vec2::ZERO;
    auto it = m_document.FindMember(rapidjson::StringRef(name.c_str(), name.size()));
    if (it == m_document.MemberEnd() || !it->value.IsObject()) return pf::Vec2::ZERO;
    return {numberMember(it->value, "x"), numberMember(it->value, "y")};
}
