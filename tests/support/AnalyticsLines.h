// Reads back the events the analytics stand-in wrote in this test's state
// directory.
#pragma once

#include <string>
#include <vector>

struct AnalyticsLine {
    std::string name, param, value;
    bool hasParam = false;
    bool hasTime = false;
};

// One entry per line of "analytics.jsonl"; a line that is not a JSON object
// fails the calling test.
std::vector<AnalyticsLine> readAnalyticsLines();
