#include "support/LogCapture.h"

#include "platform/Log.h"

namespace harness {

LogCapture::LogCapture(bool quiet) : m_lines(std::make_shared<Lines>()), m_quiet(quiet) {
    std::shared_ptr<Lines> lines = m_lines;
    pf::setLogObserver([lines](const std::string& line) {
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->lines.push_back(line);
    });
    if (m_quiet) pf::setLogToStderr(false);
}

LogCapture::~LogCapture() {
    pf::setLogObserver(nullptr);
    if (m_quiet) pf::setLogToStderr(true);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    return m_lines->lines;
}

size_t LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    size_t n = 0;
    for (const std::string& line : m_lines->lines) n += line.find(text) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    m_lines->lines.clear();
}

}  // namespace harness
