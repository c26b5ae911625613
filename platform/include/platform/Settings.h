// Key-value settings store: integer and text values that survive restarts.
// Kept in memory, written as one JSON file in the config directory by flush().
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace pf {

class Settings {
public:
    static Settings& getInstance();

    // Reads the store from path ("settings.json" in the config directory when
    // empty). A missing file gives an empty store. A damaged file (read whole,
    // but not a JSON object) is read as far as it can be (salvageSettings):
    // every member whose name and value are whole is kept, a damaged value
    // is left out, so reading it gives its default; the damaged file is kept
    // beside it as "<name>.damaged-<time>", and damage() and the log say what
    // was lost. A file that exists but cannot be read is no damage: it is
    // left in place, the run goes on with an empty store in memory and
    // flush() never writes over it (readFailed()).
    void load(const std::string& path = "");
    bool readFailed() const { return m_readFailed; }

    // What the last load found damaged; `damaged` false after a good file.
    struct Damage {
        bool damaged = false;
        std::string keptAs;                 // where the damaged file went; empty when it stayed
        std::vector<std::string> lostKeys;  // members whose value was damaged
        bool cutShort = false;              // the file ended early: members after the cut are gone
        bool unnamedLost = false;           // a stretch held no readable member: members there are gone
    };
    const Damage& damage() const { return m_damage; }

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
    // after a load whose file could not be read; flushError() then gives the
    // errno of the failed write (EACCES after such a load).
    bool flush();
    int flushError() const { return m_flushError; }

    const std::string& path() const { return m_path; }

private:
    Settings() = default;
    // Keeps what a damaged file still holds.
    void takeSalvage(const std::string& text);
    struct Other {
        std::string json;  // the value as it was, compact
    };
    std::map<std::string, std::variant<int, std::string, Other>> m_values;
    std::string m_path;
    bool m_readFailed = false;
    Damage m_damage;
    int m_flushError = 0;
};

}  // namespace pf
