// A cache file's text as RapidJSON's Writer makes it: the reference the
// direct writer (engine/CacheText) must match byte for byte, and the
// baseline its benchmark is measured against. Header only, so the
// benchmarks can use it without the test library.
#pragma once

#include <cstdint>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/WordsData.h"

namespace harness {

inline void writeReferenceCacheText(rapidjson::StringBuffer& buffer, const WordsData& result, int32_t timeStamp) {
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto string = [&writer](std::string_view text) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    };
    writer.StartObject();
    writer.Key("pathToPatterns");
    string(result.name);
    writer.Key("timeStamp");
    writer.Int(timeStamp);
    writer.Key("activePatterns");
    writer.StartArray();
    for (std::string_view s : result.activePatterns) string(s);
    writer.EndArray();
    writer.Key("fullPatterns");
    writer.StartArray();
    for (std::string_view s : result.fullPatterns) string(s);
    writer.EndArray();
    writer.Key("words");
    writer.StartArray();
    for (const WordView pair : result.words) {
        writer.StartObject();
        writer.Key("w");
        string(pair.word);
        writer.Key("p");
        string(pair.syllable);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}

}  // namespace harness
