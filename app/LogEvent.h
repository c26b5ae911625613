// The one way the application sends analytics: a log line, then the host's
// analytics service.
#pragma once

#include <string>

void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& key, const std::string& value);
