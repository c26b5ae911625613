#include "engine/LineReader.h"

#include <cerrno>
#include <cstring>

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
    return m_end > 0;
}

bool LineReader::next(std::string_view& line) {
    if (m_begin == m_end && !refill()) return false;
    const char* start = m_buffer.data() + m_begin;
    const void* newline = std::memchr(start, '\n', m_end - m_begin);
    if (newline) {
        const size_t length = static_cast<const char*>(newline) - start;
        line = std::string_view(start, length);
        m_begin += length + 1;
        return true;
    }
    next(m_spill);
    line = m_spill;
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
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
