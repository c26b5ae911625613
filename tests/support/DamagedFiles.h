// The ways a file on disk arrives damaged or hostile, made in place, for the
// table-driven tests of every reader (settings store, cache file, twisters,
// layout). Each reader's test says what it expects for each kind.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace harness {

enum class Damage {
    EMPTY,         // zero bytes
    TRUNCATED,     // the first half of a valid text
    DEEP,          // 1,000,000 nested "["
    WRONG_TYPES,   // valid JSON, members of the wrong types
    INVALID_UTF8,  // a valid text with a string holding bytes that are not UTF-8
    DIRECTORY,     // a folder in place of the file
    FIFO,          // a named pipe in place of the file (nobody writes to it)
    LINK_OUTSIDE,  // a symbolic link to a file outside the data folder
    UNREADABLE,    // mode 000 (root reads it anyway: skipped as root)
    HUGE,          // 50 MB: one JSON string
};

struct DamageCase {
    Damage damage;
    const char* name;
};

const std::vector<DamageCase>& allDamages();

// Replaces whatever is at `path` by the damage. `valid` is a good text of
// that file, `wrongTypes` one of the right syntax with members of the wrong
// types; `outside` is the file LINK_OUTSIDE points to (the caller fills it
// and checks it afterwards). False when the damage cannot be made for this
// user (UNREADABLE as root): the case is then skipped.
bool plantDamage(Damage damage, const std::string& path, const std::string& valid, const std::string& wrongTypes,
                 const std::string& outside);

// The file is there but cannot be read: no reader may take it for damaged
// content (delete it, move it aside or write over it).
inline bool isReadFailure(Damage damage) {
    return damage == Damage::DIRECTORY || damage == Damage::FIFO || damage == Damage::UNREADABLE;
}

// Removes whatever plantDamage left at `path` (a folder, a link, a file).
void clearDamage(const std::string& path);

// Root reads a file of mode 000 anyway. This runs `check` where the mode
// counts: here for another user, and for root in a child process that has
// become the user nobody (65534); `folder` (holding the file) is opened to
// that user first. The result of `check`, false when the child failed.
bool asUnprivilegedUser(const std::string& folder, const std::function<bool()>& check);

}  // namespace harness
