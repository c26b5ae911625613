#include "platform/SettingsSalvage.h"

#include <algorithm>

#include "platform/Json.h"

namespace pf {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

enum class Scan {
    OK,
    DAMAGED,  // not valid where it stands
    CUT       // the text ended first
};

class Scanner {
public:
    explicit Scanner(const std::string& text) : m_text(text) {}

    SalvagedSettings run() {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '{') {
            ++m_pos;
        } else {
            // No object opens the text: perhaps its first bytes went. The
            // members below may still stand on their lines.
            m_result.unnamedLost = true;
            m_pos = 0;
        }
        while (true) {
            skipSpace();
            if (m_pos >= m_text.size()) {
                m_result.cutShort = true;
                break;
            }
            const char c = m_text[m_pos];
            if (c == '}') {
                // The end, unless members follow (a brace that damage put in).
                ++m_pos;
                skipSpace();
                if (m_pos >= m_text.size()) break;
                m_result.unnamedLost = true;
                continue;
            }
            if (c == ',') {
                ++m_pos;
                continue;
            }
            const size_t start = m_pos;
            if (!member()) {
                // The line after the member's start; the member is lost.
                const size_t next = m_text.find('\n', start + 1);
                if (next == std::string::npos) break;
                m_pos = next + 1;
            }
        }
        // A name damaged once but found whole later on was not reset.
        auto& damaged = m_result.damagedKeys;
        damaged.erase(std::remove_if(damaged.begin(), damaged.end(),
                                     [this](const std::string& key) {
                                         return std::any_of(m_result.members.begin(), m_result.members.end(),
                                                            [&](const auto& m) { return m.key == key; });
                                     }),
                      damaged.end());
        return std::move(m_result);
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
    }

    // One member; false when it could not be taken (already recorded).
    bool member() {
        std::string key;
        const Scan name = keyAt(key);
        if (name != Scan::OK) return lost(name, nullptr);
        skipSpace();
        if (m_pos >= m_text.size()) return lost(Scan::CUT, &key);
        if (m_text[m_pos] != ':') return lost(Scan::DAMAGED, &key);
        ++m_pos;
        skipSpace();
        const size_t valueStart = m_pos;
        const Scan value = valueAt();
        if (value != Scan::OK) return lost(value, &key);
        const size_t valueEnd = m_pos;
        // The line's end ends a member as a comma does: a lost comma, or
        // damage on the next line, costs this one nothing.
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r'))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '}' && m_text[m_pos] != '\n')
            return lost(Scan::DAMAGED, &key);
        std::string raw = m_text.substr(valueStart, valueEnd - valueStart);
        rapidjson::Document check;
        if (parseJson(check, raw).failed) return lost(Scan::DAMAGED, &key);
        m_result.members.push_back({std::move(key), std::move(raw)});
        return true;
    }

    bool lost(Scan why, const std::string* key) {
        if (why == Scan::CUT) m_result.cutShort = true;
        if (!key) {
            m_result.unnamedLost = true;
        } else if (std::find(m_result.damagedKeys.begin(), m_result.damagedKeys.end(), *key) ==
                   m_result.damagedKeys.end()) {
            m_result.damagedKeys.push_back(*key);
        }
        return false;
    }

    Scan keyAt(std::string& key) {
        if (m_text[m_pos] != '"') return Scan::DAMAGED;
        const size_t start = m_pos;
        const Scan scan = stringAt();
        if (scan != Scan::OK) return scan;
        rapidjson::Document name;
        if (parseJson(name, m_text.data() + start, m_pos - start).failed || !name.IsString()) return Scan::DAMAGED;
        key.assign(name.GetString(), name.GetStringLength());
        return Scan::OK;
    }

    // A string from its opening quote to just past its closing one. A line
    // break or another control character inside is damage: the store never
    // writes one unescaped.
    Scan stringAt() {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return Scan::OK;
            }
            if (c < 0x20) return Scan::DAMAGED;
            m_pos += c == '\\' ? 2 : 1;
        }
        return Scan::CUT;
    }

    // The extent of one value; whether it is valid is asked of the parser
    // afterwards.
    Scan valueAt() {
        if (m_pos >= m_text.size()) return Scan::CUT;
        const char c = m_text[m_pos];
        if (c == '"') return stringAt();
        if (c == '{' || c == '[') return nestedAt();
        const size_t start = m_pos;
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]) && m_text[m_pos] != ',' && m_text[m_pos] != '}' &&
               m_text[m_pos] != ']')
            ++m_pos;
        if (m_pos == start) return Scan::DAMAGED;
        // A number that runs into the end may have lost digits.
        return m_pos < m_text.size() ? Scan::OK : Scan::CUT;
    }

    // NOTE: a nested value of a damaged file must end on its own line: one
    // whose closing bracket was lost would otherwise take the members below
    // it as its own content (and, closed by a later bracket, parse).
    Scan nestedAt() {
        size_t depth = 0;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\n') return Scan::DAMAGED;
            if (c == '"') {
                const Scan scan = stringAt();
                if (scan != Scan::OK) return scan;
                continue;
            }
            ++m_pos;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return Scan::OK;
            }
        }
        return Scan::CUT;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    SalvagedSettings m_result;
};

}  // namespace

SalvagedSettings salvageSettings(const std::string& text) { return Scanner(text).run(); }

}  // namespace pf
