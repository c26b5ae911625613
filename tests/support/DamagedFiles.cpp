#include "support/DamagedFiles.h"

#include <filesystem>
#include <fstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        {Damage::FIFO, "a named pipe in its place"},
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
    case Damage::EMPTY: write(path, ""); break;
    case Damage::TRUNCATED: write(path, valid.substr(0, valid.size() / 2)); break;
    case Damage::DEEP: write(path, std::string(1000000, '[')); break;
    case Damage::WRONG_TYPES: write(path, wrongTypes); break;
    case Damage::INVALID_UTF8: write(path, withInvalidUtf8(valid)); break;
    case Damage::DIRECTORY: fs::create_directories(path + "/inside"); break;
    case Damage::FIFO: mkfifo(path.c_str(), 0644); break;
    case Damage::LINK_OUTSIDE: fs::create_symlink(outside, path); break;
    case Damage::UNREADABLE:
        if (geteuid() == 0) return false;
        write(path, valid);
        chmod(path.c_str(), 0);
        break;
    case Damage::HUGE: write(path, "\"" + std::string(50u << 20, 'x') + "\""); break;
    }
    return true;
}

bool asUnprivilegedUser(const std::string& folder, const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    // Every folder below the temporary root down to `folder` must let the
    // user pass; the root itself and anything above it are left alone.
    std::string root = fs::temp_directory_path().lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    for (std::string dir = fs::path(folder).lexically_normal().string();
         dir.size() > root.size() + 1 && dir.rfind(root + "/", 0) == 0; dir = fs::path(dir).parent_path().string()) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        chmod(dir.c_str(), 0777);
    }
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace harness
