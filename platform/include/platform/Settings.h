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
    // empty). A missing file gives an empty store. A damaged file (read whole,
    // but not a JSON object) also gives an empty store; the damaged file is
    // kept beside it as "<name>.damaged-<time>" and the log says so. A file
    // that exists but cannot be read is no damage: it is left in place, the
    // run goes on with an empty store in memory and flush() never writes
    // over it (readFailed()).
    void load(const std::string& path = "");
    bool readFailed() const { return m_readFailed; }

    // What the store holds under a key. OTHER is a value of another JSON type
    // (a real number, a number outside the integer range, a list): kept as it
    // was and written back unchanged, but read as the default.
    enum class Kind {
        NONE,
        INTEGER,
        TEXT,
        OTHER
    };
    Kind kindOf(const std::string& key) const;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;  // an integer or a text
    void deleteValueForKey(const std::string& key);

    // Writes the store atomically. False (and a log line) on failure, and
    // after a load whose file could not be read.
    bool flush();

    const std::string& path() const { return m_path; }

private:
    Settings() = default;
    struct Other {
        std::string json;  // the value as it was, compact
    };
    std::map<std::string, std::variant<int, std::string, Other>> m_values;
    std::string m_path;
    bool m_readFailed = false;
};

}  // namespace pf
