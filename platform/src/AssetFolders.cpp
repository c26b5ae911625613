#include "AssetFolders.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string runningProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "";
    return std::string(buffer, size_t(length));
}

std::vector<std::string> assetFoldersFor(const std::string& programPath, const BuildTree& build) {
    const std::string installed = folderOf(folderOf(programPath)) + "/share/diction/";
    if (isDirectory(installed + "res")) return {installed};
    const std::string& tree = build.binaryDir;
    if (!tree.empty() && programPath.size() > tree.size() && programPath.compare(0, tree.size(), tree) == 0 &&
        programPath[tree.size()] == '/')
        return {build.drawnAssets, build.sourceAssets};
    return {installed};
}

}  // namespace pf
