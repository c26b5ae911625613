#include "support/AnalyticsLines.h"

#include <sstream>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "platform/Files.h"
#include "platform/HostServices.h"

std::vector<AnalyticsLine> readAnalyticsLines() {
    std::vector<AnalyticsLine> result;
    std::istringstream in(pf::FileUtils::getInstance().getStringFromFile(pf::Analytics::filePath()));
    std::string text;
    while (std::getline(in, text)) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        if (line.HasParseError() || !line.IsObject() || !line.HasMember("name")) {
            ADD_FAILURE() << "not an event line: " << text;
            continue;
        }
        AnalyticsLine entry;
        entry.name = line["name"].GetString();
        entry.hasTime = line.HasMember("time") && line["time"].IsString();
        entry.hasParam = line.HasMember("param");
        if (entry.hasParam) {
            entry.param = line["param"].GetString();
            entry.value = line["value"].GetString();
        }
        result.push_back(entry);
    }
    return result;
}
