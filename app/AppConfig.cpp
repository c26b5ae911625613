#include "app/AppConfig.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    {"speech_rate", 175},
    // Read with 1 by the trainers; stored so that its settings row shows it.
    {"show_stress", 1},
};

constexpr int ABSENT = -1;

// The stored keys by the names the user knows them by, in the order a
// notice lists them. Keys that share a name are listed once.
constexpr std::pair<const char*, const char*> KEY_NAMES[] = {
    {"patterns_saved_data", "избранные шаблоны"},
    {"mark_pattern_with_color", "выделение шаблона цветом"},
    {"words_big_letters_type", "заглавные буквы в словах"},
    {"sounds_on", "озвучивание слов"},
    {"speech_rate", "скорость речи"},
    {"first_letter_big_syllables", "заглавная буква слога"},
    {"reverse_syllabels", "обратный слог"},
    {"twisters_type", "звук скороговорок"},
    {"twisters_mark_pattern", "выделение звука в скороговорках"},
    {"twisters_alignment", "выравнивание скороговорок"},
    {"show_stress", "показ ударений"},
    {"standart_keyboard", "вид клавиатуры"},
    {"app_launches_counter", "счётчик запусков"},
    {"app_version", "записанная версия приложения"},
    {"language_of_app", "служебные настройки"},
    {"only_active_syllabels", "служебные настройки"},
    {"syllable_builder_type", "служебные настройки"},
    {"window_x", "размер и место окна"},
    {"window_y", "размер и место окна"},
    {"window_width", "размер и место окна"},
    {"window_height", "размер и место окна"},
    {"window_maximized", "размер и место окна"},
    {"window_title_bar", "размер и место окна"},
};

// Written at every launch, so missing after a cut means lost with it.
bool alwaysStored(const std::string& key) { return key.rfind("window_", 0) != 0; }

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

std::string lostSettingsNotice(const pf::Settings& settings) {
    const pf::Settings::Damage& damage = settings.damage();
    if (!damage.damaged) return "";
    auto lost = [&](const std::string& key) {
        if (std::find(damage.lostKeys.begin(), damage.lostKeys.end(), key) != damage.lostKeys.end()) return true;
        // A cut or an unreadable stretch names nothing: a key the launch
        // always writes that is missing now was there before.
        return (damage.cutShort || damage.unnamedLost) && alwaysStored(key) &&
               settings.kindOf(key) == pf::Settings::Kind::NONE;
    };
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const auto& [key, name] : KEY_NAMES)
        if (lost(key)) add(name);
    for (const std::string& key : damage.lostKeys) {
        const bool known = std::any_of(std::begin(KEY_NAMES), std::end(KEY_NAMES),
                                       [&](const auto& entry) { return key == entry.first; });
        if (!known) add("«" + key + "»");
    }
    if (names.empty()) return "";
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return "Файл настроек был повреждён. Сброшены: " + list + ". Остальные настройки сохранены.";
}
