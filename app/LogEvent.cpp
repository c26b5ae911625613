#include "app/LogEvent.h"

#include "platform/HostServices.h"
#include "platform/Log.h"

using pf::Analytics;

void LogEvent(const std::string& name) {
    pf::log("try to send ananlitics Event: %s", name.c_str());
    Analytics::logEvent(name);
}

void LogEvent(const std::string& name, const std::string& key, const std::string& value) {
    pf::log("try to send ananlitics Event: %s with params: %s - %s", name.c_str(), key.c_str(), value.c_str());
    Analytics::logEvent(name, key, value);
}
