// The layout file: one JSON object of named screen positions, each an object
// with "x" and "y" as fractions of the visible width and height (0 the left
// or bottom edge, 1 the right or top edge).
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "platform/Types.h"

class LayoutFile {
public:
    // Reads and parses the file. A missing or malformed file leaves the
    // layout empty (every position reads as (0, 0)); false then.
    bool load(const std::string& fullPath);
    bool parse(const std::string& text);
    bool isLoaded() const { return m_document.IsObject(); }

    // The fractions of an entry; a missing entry, "x" or "y", or one that is
    // not a number between 0 and 1, counts as 0.
    pf::Vec2 fraction(const std::string& name) const;

private:
    static float numberMember(const rapidjson::Value& entry, const char* key);
    rapidjson::Document m_document;  // null until a file was parsed
};
