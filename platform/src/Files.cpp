#include "platform/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AssetFolders.h"
#include "platform/Log.h"

namespace pf {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// An XDG variable counts only when it holds an absolute path.
std::string xdgBase(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return withSlash(value);
    return withSlash(homeDirectory() + "/" + defaultBelowHome);
}

const std::vector<std::string>& defaultSearchPaths() {
    static const std::vector<std::string> paths = assetFoldersFor(
        runningProgramPath(), BuildTree{DICTION_BUILD_DIR, DICTION_BUILD_ASSETS, DICTION_SOURCE_ASSETS});
    return paths;
}

std::string parentDirectory(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view data) {
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// "/a/b/" -> "/a/b"; "/" stays. A trailing slash makes the system resolve a
// final symbolic link, which a removal must never do.
std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6;  // mkstemp's XXXXXX

bool isOurTemporaryName(const std::string& name) {
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0 || name.size() != mark + std::strlen(kTemporaryMark) + kTemporaryRandom)
        return false;
    for (size_t i = mark + std::strlen(kTemporaryMark); i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

// Removes the entry `name` of the directory open as `parentFd`; a directory
// with everything in it. Nothing is followed: directories are opened with
// O_NOFOLLOW relative to their parent, so a link swapped in meanwhile is
// unlinked, not entered.
bool removeEntry(int parentFd, const char* name, int depth) {
    struct stat st {};
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    // NOTE: each level holds one descriptor; a hostile tree deeper than this
    // is left (partly) in place rather than exhausting them.
    constexpr int kMaxDepth = 256;
    if (depth > kMaxDepth) return false;
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    for (const std::string& child : names) ok = removeEntry(::dirfd(dir), child.c_str(), depth + 1) && ok;
    ::closedir(dir);
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::acquire(const std::string& dir, Failure& failure, std::string& error) {
    std::string path = withSlash(dir) + "instance.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        failure = Failure::ERROR;
        error = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failure = errno == EWOULDBLOCK ? Failure::HELD : Failure::ERROR;
        error = failure == Failure::HELD ? "the folder " + withSlash(dir) + " is locked by another process"
                                         : "cannot lock " + path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    failure = Failure::NONE;
    error.clear();
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() { ::close(m_fd); }

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setupDirectories(const std::string& appName, const std::string& dataDir) {
    if (!dataDir.empty()) {
        std::string base = withSlash(fs::absolute(dataDir).lexically_normal().string());
        m_writable = base + "data/";
        m_config = base + "config/";
        m_state = base + "state/";
    } else {
        m_writable = xdgBase("XDG_DATA_HOME", ".local/share") + appName + "/";
        m_config = xdgBase("XDG_CONFIG_HOME", ".config") + appName + "/";
        m_state = xdgBase("XDG_STATE_HOME", ".local/state") + appName + "/";
    }
    for (const std::string* dir : {&m_writable, &m_config, &m_state}) {
        if (!createDirectory(*dir)) log("Cannot create the directory %s", dir->c_str());
    }
}

std::string FileUtils::getWritablePath() const { return m_writable; }
std::string FileUtils::getConfigPath() const { return m_config; }
std::string FileUtils::getStatePath() const { return m_state; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths.clear();
    for (const std::string& path : paths) m_searchPaths.push_back(withSlash(path));
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return m_searchPaths.empty() ? defaultSearchPaths() : m_searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    const std::vector<std::string>& dirs = getSearchPaths();
    for (const std::string& dir : dirs) {
        std::string candidate = dir + filename;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0) return candidate;
    }
    // NOTE: not the bare name: that would be looked for in the current
    // directory, and a program started in a folder with a res/ of its own
    // (the source tree) would quietly read that one's files.
    return dirs.empty() ? filename : dirs.front() + filename;
}

std::string FileUtils::documentPath(const std::string& name) const {
    for (const std::string& dir : getSearchPaths()) {
        if (!isAbsolutePath(dir)) continue;
        for (const char* below : {"../doc/diction/", "docs/"}) {
            const std::string candidate = std::filesystem::path(dir + below + name).lexically_normal().string();
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st {};
    return ::stat(fullPathForFilename(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return ::stat(fullPathForFilename(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

FileUtils::ReadResult FileUtils::readFile(const std::string& path, uint64_t maxBytes) const {
    ReadResult result;
    std::string full = fullPathForFilename(path);
    // NOTE: O_NONBLOCK: a named pipe in the file's place would otherwise
    // block the open until someone writes to it; it is refused below like
    // any other file that is not a regular one.
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadResult::Status::MISSING : ReadResult::Status::FAILED;
        result.error = std::strerror(errno);
        return result;
    }
    struct stat st {};
    result.status = ReadResult::Status::FAILED;
    if (::fstat(fd, &st) != 0) {
        result.error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? "a directory is in its place" : "not a regular file";
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result.tooLarge = true;
        result.error = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        result.text.reserve(static_cast<size_t>(st.st_size));
        char buffer[64 * 1024];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.error = std::strerror(errno);
                result.text.clear();
                break;
            }
            if (n == 0) {
                result.status = ReadResult::Status::READ;
                break;
            }
            result.text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    ReadResult read = readFile(path);
    return read.ok() ? std::move(read.text) : std::string();
}

bool FileUtils::writeStringToFile(std::string_view data, const std::string& path, int* error) const {
    std::string dir = parentDirectory(path);
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (error) *error = errno;
        log("Cannot write %s: no temporary file in %s (%s)", path.c_str(), dir.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (error) *error = savedErrno;
        log("Cannot write %s: %s; the old file is kept", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    syncDirectory(dir);
    if (error) *error = 0;
    return true;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::string target = withoutSlash(path);
    if (target.empty() || target == "/") return false;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return ::unlink(target.c_str()) == 0;
    if (!S_ISDIR(st.st_mode)) return false;
    return removeEntry(AT_FDCWD, target.c_str(), 0);
}

bool FileUtils::removeFile(const std::string& path) const {
    // A trailing slash would resolve a link to its target.
    if (path.empty() || path.back() == '/') return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

int FileUtils::removeStaleTemporaries(const std::string& dir) const {
    DIR* folder = ::opendir(withoutSlash(dir).c_str());
    if (!folder) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (!isOurTemporaryName(entry->d_name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0) {
            ++removed;
            log("Removed the stale temporary file %s%s", withSlash(dir).c_str(), entry->d_name);
        }
    }
    ::closedir(folder);
    return removed;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    log("Cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
    return false;
}

}  // namespace pf
