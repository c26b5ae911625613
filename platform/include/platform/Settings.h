// Key-value settings store: integer and text values that survive restarts.
// Kept in memory, written as one JSON file in the config directory by flush().
#pragma once

#include <map>
#include <string>
#include <variant>

namespace pf {

class Settings {
public:
    static Settings& getInstance();

    // Reads the store from path ("settings.json" in the config directory when
    // empty). A missing file gives an empty store. A damaged file also gives
    // an empty store; the damaged file is kept beside it as
    // "<name>.damaged-<time>" and the log says so.
    void load(const std::string& path = "");

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);

    // Writes the store atomically. False (and a log line) on failure.
    bool flush();

    const std::string& path() const { return m_path; }

private:
    Settings() = default;
    std::map<std::string, std::variant<int, std::string>> m_values;
    std::string m_path;
};

}  // namespace pf
