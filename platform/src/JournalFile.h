// A file that only grows by appended lines (the log, the analytics journal),
// in a folder of ours. It is opened without following a symbolic link: a
// link planted in its place is removed and a regular file made instead, so a
// line never lands in a file outside our folders. At a size bound the file
// is rotated: the current one becomes "<name>.1" (replacing an older one)
// and a new one is begun, so one previous file of each is kept.
// Not thread-safe: the owner serialises its calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

inline constexpr size_t kJournalRotateBytes = 1u << 20;

class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile() { close(); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // False, with the reason in `error`, when no regular file could be opened.
    bool open(const std::string& path, std::string& error, size_t rotateBytes = kJournalRotateBytes);
    bool isOpen() const { return m_fd >= 0; }
    void close();
    // Appends the bytes whole, rotating first when they would take the file
    // past the bound (a file that is empty takes them whatever their size).
    bool append(std::string_view bytes);

    // The name of the previous file.
    static std::string previousName(const std::string& path) { return path + ".1"; }

private:
    bool openFile(std::string& error);
    void rotate();

    std::string m_path;
    int m_fd = -1;
    size_t m_size = 0;
    size_t m_rotateBytes = kJournalRotateBytes;
};

}  // namespace pf
