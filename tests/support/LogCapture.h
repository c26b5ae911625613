// Captures the log lines written while it lives (pf::setLogObserver), for
// assertions on log output. Thread-safe: workers may log meanwhile.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace harness {

class LogCapture {
public:
    // quiet: also keep the lines off standard error while capturing.
    explicit LogCapture(bool quiet = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Lines that contain the text.
    size_t count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear();

private:
    struct Lines {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    // Shared with the observer, so a line logged while the capture is being
    // destroyed still lands in live memory.
    std::shared_ptr<Lines> m_lines;
    bool m_quiet;
};

}  // namespace harness
