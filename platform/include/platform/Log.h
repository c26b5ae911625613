// The engine log: printf-style lines to standard error and, once a log file is
// set, appended to that file too. Thread-safe; any thread may log.
#pragma once

#include <functional>
#include <string>

namespace pf {

// Writes one line (a trailing line break is added when missing).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends every later line to this file (empty path: stop). Creates the file;
// a symbolic link in its place is replaced by a regular file, and at 1 MB the
// file is rotated to "<path>.1" (one previous file is kept).
void setLogFile(const std::string& path);

// Turns the copy to standard error off or on (tests keep their output short).
void setLogToStderr(bool enabled);

// Observes every line written after it is set (tests capture the log with it).
// The observer may be called from any thread; it must be thread-safe.
void setLogObserver(std::function<void(const std::string& line)> observer);

}  // namespace pf
