// File utilities: asset search, the three writable directories and whole-file
// reading and writing. Whole-file writes are atomic: the old file stays until
// the new one is complete on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// An exclusive lock on a folder for as long as the object lives: flock on
// the file "instance.lock" inside it. The system drops the lock when the
// process ends, also by kill -9, so a stale lock file is harmless.
class FolderLock {
public:
    enum class Failure {
        NONE,
        HELD,
        ERROR
    };
    // Nothing when the lock is not had: `failure` is HELD when another
    // process holds it, ERROR when the lock file cannot be made or locked;
    // `error` says which, in words.
    static std::unique_ptr<FolderLock> acquire(const std::string& dir, Failure& failure, std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : m_fd(fd) {}
    int m_fd;
};

class FileUtils {
public:
    static FileUtils& getInstance();

    // --- Directories -------------------------------------------------------
    // Chooses the writable, config and state directories for an application
    // name by the XDG base-directory rules ($XDG_DATA_HOME, $XDG_CONFIG_HOME,
    // $XDG_STATE_HOME; unset, empty or relative means the default under
    // $HOME). With a non-empty dataDir all three go below that one folder
    // (dataDir/data/, dataDir/config/, dataDir/state/). Creates them.
    void setupDirectories(const std::string& appName, const std::string& dataDir = "");
    // Each ends with "/".
    std::string getWritablePath() const;
    std::string getConfigPath() const;
    std::string getStatePath() const;

    // --- Assets ------------------------------------------------------------
    // Folders that hold res/ and fonts/ (each ends with "/"), tried in order.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;
    // An absolute path is returned as it is. A relative one is looked up in
    // the search paths; the first existing match wins. No match: the name
    // below the first search path (which does not exist), never the name
    // itself, which the current directory could answer.
    std::string fullPathForFilename(const std::string& filename) const;
    // A page of the application's documentation (an HTML file): installed in
    // share/doc/diction/ beside the share/diction/ search folder, or in the
    // source tree's docs/ for a program run from its build tree. The absolute
    // path of the first that exists; empty when none does.
    std::string documentPath(const std::string& name) const;

    // --- Files -------------------------------------------------------------
    // isFileExist, isDirectoryExist and getStringFromFile look a relative
    // path up in the search paths first, as fullPathForFilename does.
    bool isFileExist(const std::string& path) const;  // a regular file
    bool isDirectoryExist(const std::string& path) const;
    bool isAbsolutePath(const std::string& path) const;
    // The whole file, telling a missing file from one that exists but could
    // not be read (permissions, a directory in its place, an I/O error): only
    // text that was read whole may be taken for damaged when it fails to parse.
    struct ReadResult {
        enum class Status {
            READ,
            MISSING,
            FAILED
        };
        Status status = Status::MISSING;
        std::string text;       // READ: the whole content
        std::string error;      // MISSING or FAILED: the reason
        bool tooLarge = false;  // FAILED: larger than the bound asked for
        bool ok() const { return status == Status::READ; }
    };
    // A file larger than maxBytes is refused before any of it is read.
    ReadResult readFile(const std::string& path, uint64_t maxBytes = UINT64_MAX) const;
    // Missing or unreadable file: empty text.
    std::string getStringFromFile(const std::string& path) const;
    // Temporary file in the same directory, written, fsync-ed, renamed over
    // the target, then the directory fsync-ed. On failure the old file stays,
    // the temporary is removed, the failure is logged and false returned,
    // with the errno of the step that failed in `error` when given.
    bool writeStringToFile(std::string_view data, const std::string& path, int* error = nullptr) const;
    bool createDirectory(const std::string& path) const;  // with parents
    // Removals never follow a symbolic link: a link is removed itself, never
    // what it points to, also inside a removed directory and also when the
    // path ends with "/" (which would otherwise resolve the link).
    bool removeDirectory(const std::string& path) const;  // recursively
    bool removeFile(const std::string& path) const;       // not a directory
    // Removes the temporary files of writeStringToFile ("<name>.tmp-XXXXXX")
    // in `dir`, not recursively: the leftovers of a process killed while
    // writing. Only for a folder nobody else writes in (the caller holds its
    // lock); returns how many went.
    int removeStaleTemporaries(const std::string& dir) const;
    bool renameFile(const std::string& from, const std::string& to) const;

private:
    FileUtils() = default;
    std::vector<std::string> m_searchPaths;
    std::string m_writable, m_config, m_state;
};

}  // namespace pf
