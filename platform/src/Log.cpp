#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "JournalFile.h"

namespace pf {
namespace {

struct LogState {
    std::mutex mutex;
    JournalFile file;
    bool toStderr = true;
    std::function<void(const std::string&)> observer;
};

LogState& state() {
    // Never destroyed: workers may still log while static destructors run.
    static LogState* s = new LogState();
    return *s;
}

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return format;
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    std::string line(buffer.data(), static_cast<size_t>(needed));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);

    LogState& s = state();
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
        // The file gets the same lines as standard error, byte for byte.
        if (s.file.isOpen()) s.file.append(line + "\n");
        observer = s.observer;
    }
    // Called outside the lock so an observer may log itself without deadlock.
    if (observer) observer(line);
}

void setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.file.close();
    if (path.empty()) return;
    std::string error;
    if (!s.file.open(path, error))
        std::fprintf(stderr, "Cannot open the log file %s: %s\n", path.c_str(), error.c_str());
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = enabled;
}

void setLogObserver(std::function<void(const std::string& line)> observer) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.observer = std::move(observer);
}

}  // namespace pf
