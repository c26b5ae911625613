#include "platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace pf {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The value of XDG_DOCUMENTS_DIR="..." in user-dirs.dirs ("$HOME/..." or an
// absolute path, as the format allows), or nothing.
std::string userDirsValue(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
        std::string value = line.substr(at + key.size());
        if (value.size() < 2 || value.front() != '"') return {};
        const size_t close = value.find('"', 1);
        if (close == std::string::npos) return {};
        value = value.substr(1, close - 1);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') return {};
        return value;
    }
    return {};
}

}  // namespace

std::string documentsFolderFrom(const char* documentsVariable, const std::string& home,
                                const std::string& userDirsText) {
    if (documentsVariable && documentsVariable[0] == '/' && isFolder(documentsVariable))
        return withSlash(documentsVariable);
    const std::string named = userDirsValue(userDirsText, home);
    if (isFolder(named)) return withSlash(named);
    return withSlash(home.empty() ? "/tmp" : home);
}

std::string documentsFolder() {
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable ? homeVariable : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome = config && config[0] == '/' ? config : home + "/.config";
    std::ifstream file(configHome + "/user-dirs.dirs");
    std::stringstream text;
    text << file.rdbuf();
    return documentsFolderFrom(std::getenv("XDG_DOCUMENTS_DIR"), home, text.str());
}

}  // namespace pf
