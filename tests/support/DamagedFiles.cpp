#include "support/DamagedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace harness {
namespace fs = std::filesystem;

namespace {

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The valid text with its first string's first character replaced by bytes
// that are not UTF-8 (or, without a string, a string of them).
std::string withInvalidUtf8(const std::string& valid) {
    size_t quote = valid.find('"');
    if (quote == std::string::npos) return "[\"\xff\xfe\"]";
    return valid.substr(0, quote + 1) + "\xc3\x28\xff" + valid.substr(quote + 1);
}

}  // namespace

const std::vector<DamageCase>& allDamages() {
    static const std::vector<DamageCase> cases = {
        {Damage::EMPTY, "empty"},
        {Damage::TRUNCATED, "truncated"},
        {Damage::DEEP, "1,000,000 deep"},
        {Damage::WRONG_TYPES, "wrong types"},
        {Damage::INVALID_UTF8, "invalid UTF-8"},
        {Damage::DIRECTORY, "a directory in its place"},
        {Damage::LINK_OUTSIDE, "a link pointing outside"},
        {Damage::UNREADABLE, "unreadable"},
        {Damage::HUGE, "50 MB"},
    };
    return cases;
}

void clearDamage(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

bool plantDamage(Damage damage, const std::string& path, const std::string& valid, const std::string& wrongTypes,
                 const std::string& outside) {
    clearDamage(path);
    switch (damage) {
    case Damage::EMPTY:
        write(path, "");
        break;
    case Damage::TRUNCATED:
        write(path, valid.substr(0, valid.size() / 2));
        break;
    case Damage::DEEP:
        write(path, std::string(1000000, '['));
        break;
    case Damage::WRONG_TYPES:
        write(path, wrongTypes);
        break;
    case Damage::INVALID_UTF8:
        write(path, withInvalidUtf8(valid));
        break;
    case Damage::DIRECTORY:
        fs::create_directories(path + "/inside");
        break;
    case Damage::LINK_OUTSIDE:
        fs::create_symlink(outside, path);
        break;
    case Damage::UNREADABLE:
        if (geteuid() == 0) return false;
        write(path, valid);
        chmod(path.c_str(), 0);
        break;
    case Damage::HUGE:
        write(path, "\"" + std::string(50u << 20, 'x') + "\"");
        break;
    }
    return true;
}

}  // namespace harness
