// What can still be read of a settings file that does not parse whole: the
// top-level members of a JSON object, each taken only when its name and its
// value are whole and valid on their own. Used by the settings store for a
// damaged file (one bad byte, a file cut short), so that one damaged value
// costs that value, not every setting.
#pragma once

#include <string>
#include <vector>

namespace pf {

struct SalvagedSettings {
    struct Member {
        std::string key;       // decoded
        std::string rawValue;  // the value's text exactly as in the file; valid JSON on its own
    };
    std::vector<Member> members;  // in file order; a later one of the same name wins
    // Named members whose value was damaged, in file order, each once.
    std::vector<std::string> damagedKeys;
    // The text ended inside a member (or before the object closed): members
    // after the cut are gone without a name.
    bool cutShort = false;
    // Some stretch could not be read as members at all (a damaged name, a
    // missing colon...): members there are gone without a name.
    bool unnamedLost = false;
};

// Reads the members it can. NOTE: after any damage the reading picks up
// again at the next line: the store writes one top-level member per line,
// so a damaged line costs its own member, and a value that lost its closing
// quote or bracket cannot swallow the members below it. A nested value that
// spans lines is lost with the damage too (the store writes values the
// program does not use as they came, and only a hand-edited file holds one).
// Lines of such a value may then be read as members of their own.
SalvagedSettings salvageSettings(const std::string& text);

}  // namespace pf
