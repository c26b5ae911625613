#include "engine/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ProcessorFeatures.h"

#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
#include <emmintrin.h>
#endif

#include "base/Utf8.h"

LineReader::LineReader(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")), m_buffer(1 << 16) {
    if (!m_file) m_openError = errno;
}

bool LineReader::readFailed() const { return m_file && std::ferror(m_file); }

LineReader::~LineReader() {
    if (m_file) std::fclose(m_file);
}

bool LineReader::refill() {
    if (!m_file) return false;
    m_begin = 0;
    m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    // NOTE: one check of the whole lines, from the first line end to the last,
    // takes a tenth of checking them one by one. The text before the first
    // line end may be the rest of a line (and of a letter) from the previous
    // buffer, so it stays out, as does the text after the last one.
    const std::string_view text(m_buffer.data(), m_end);
    const size_t first = text.find('\n'), last = text.rfind('\n');
    m_checkedBegin = m_checkedEnd = 0;
    if (first != last && isValidUtf8(text.substr(first + 1, last - first - 1))) {
        m_checkedBegin = first + 1;
        m_checkedEnd = last;
    }
    return m_end > 0;
}

bool LineReader::next(std::string_view& line) {
    if (m_begin == m_end && !refill()) return false;
    const char* start = m_buffer.data() + m_begin;
    const void* newline = std::memchr(start, '\n', m_end - m_begin);
    if (newline) {
        const size_t length = static_cast<const char*>(newline) - start;
        line = std::string_view(start, length);
        m_lineChecked = m_checkedEnd != 0 && m_begin >= m_checkedBegin && m_begin + length <= m_checkedEnd;
        m_begin += length + 1;
        return true;
    }
    next(m_spill);
    line = m_spill;
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
    m_lineChecked = false;
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !refill()) return any;
        any = true;
        const char* start = m_buffer.data() + m_begin;
        const void* newline = std::memchr(start, '\n', m_end - m_begin);
        if (newline) {
            size_t length = static_cast<const char*>(newline) - start;
            line.append(start, length);
            m_begin += length + 1;
            return true;
        }
        line.append(start, m_end - m_begin);
        m_begin = m_end;
    }
}

uint64_t MemoryLines::lineEnds(const char* text, size_t size, size_t block) {
    uint64_t ends = 0;
#if defined(DICTION_SIXTEEN_BYTE_BLOCKS)
    if (size - block >= 64) {
        const __m128i newline = _mm_set1_epi8('\n');
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + 16 * part));
            ends |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline)))) << (16 * part);
        }
        return ends;
    }
#endif
    const size_t count = std::min<size_t>(64, size - block);
    for (size_t i = 0; i < count; ++i) ends |= uint64_t(text[block + i] == '\n') << i;
    return ends;
}

MappedText::MappedText(const std::string& path) {
    // NOTE: O_NONBLOCK, so that opening a FIFO does not wait for a writer;
    // it is refused just after, as every file that is not a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        m_error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    } else if (info.st_size > 0) {
        void* data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            m_error = errno;
        } else {
            m_data = static_cast<const char*>(data);
            m_size = size_t(info.st_size);
        }
    }
    ::close(fd);
}

MappedText::~MappedText() {
    if (m_data) ::munmap(const_cast<char*>(m_data), m_size);
}
