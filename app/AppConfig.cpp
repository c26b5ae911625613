#include "app/AppConfig.h"

#include <utility>

#include "app/Common.h"
#include "app/LogEvent.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace {

// In the order they are written; "language_of_app" goes before the version.
constexpr std::pair<const char*, int> INTEGER_DEFAULTS[] = {
    {"mark_pattern_with_color", 1},
    {"words_big_letters_type", 1},
    {"first_letter_big_syllables", 0},
    {"reverse_syllabels", 0},
    {"only_active_syllabels", 0},
    {"twisters_type", 1},
    {"twisters_mark_pattern", 1},
    {"twisters_alignment", 1},
    {"standart_keyboard", 0},
    {"syllable_builder_type", 0},
    {"sounds_on", 1},
};

constexpr int ABSENT = -1;

void writeDefault(pf::Settings& settings, const char* key, int value) {
    if (settings.getIntegerForKey(key, ABSENT) == ABSENT) settings.setIntegerForKey(key, value);
}

void recordVersion(pf::Settings& settings) {
    const std::string current = Common::getInstance()->getVersion();
    const std::string previous = settings.getStringForKey("app_version", "");
    pf::log("current version: %s - previous version: %s", current.c_str(), previous.c_str());
    if (previous.empty() || previous != current) settings.setStringForKey("app_version", current);
}

}  // namespace

void loadConfig() {
    pf::Settings& settings = pf::Settings::getInstance();
    writeDefault(settings, "language_of_app", 0);
    recordVersion(settings);
    for (const auto& [key, value] : INTEGER_DEFAULTS) writeDefault(settings, key, value);
    settings.flush();
}

std::string launchCounterBucket(int launches) {
    if (launches >= 51) return "50+";
    if (launches >= 31) return "30+";
    if (launches >= 21) return "20+";
    if (launches >= 11) return "10+";
    return "";
}

void reportLaunch() {
    const int launches = pf::Settings::getInstance().getIntegerForKey("app_launches_counter", 0);
    const std::string bucket = launchCounterBucket(launches);
    if (bucket.empty()) LogEvent("app_open");
    else LogEvent("app_open", "launch_counter", bucket);
}
