#include "JournalFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

bool JournalFile::open(const std::string& path, std::string& error, size_t rotateBytes) {
    close();
    m_path = path;
    m_rotateBytes = rotateBytes;
    return openFile(error);
}

void JournalFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool JournalFile::openFile(std::string& error) {
    // NOTE: O_NONBLOCK: a named pipe in the file's place would otherwise hold
    // the open until a reader came; it is refused below as not regular.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(m_path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // A link in our own folder: the link goes, never what it points to.
        struct stat st {};
        if (::lstat(m_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(m_path.c_str()) == 0)
            fd = ::open(m_path.c_str(), flags, 0644);
    }
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    // Only the blocking of the open was unwanted.
    ::fcntl(fd, F_SETFL, O_APPEND);
    m_fd = fd;
    m_size = static_cast<size_t>(st.st_size);
    return true;
}

void JournalFile::rotate() {
    ::close(m_fd);
    m_fd = -1;
    // rename replaces a link at the previous name itself, never its target.
    ::rename(m_path.c_str(), previousName(m_path).c_str());
    std::string ignored;
    openFile(ignored);
}

bool JournalFile::append(std::string_view bytes) {
    if (m_fd < 0) return false;
    if (m_size > 0 && m_size + bytes.size() > m_rotateBytes) {
        rotate();
        if (m_fd < 0) return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    m_size += written;
    return written == bytes.size();
}

}  // namespace pf
