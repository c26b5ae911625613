// Runs a program (the application or a tool) as a child process and collects
// its exit code, standard output and standard error. No shell is involved:
// the arguments go to the program as they are.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct ProcessResult {
    int exitCode = -1;  // -1: it could not be started or did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// A program built in this tree, by its path below the build directory
// ("tools/diction-gallery/diction-gallery").
std::string builtProgram(const std::string& relativePath);
// An installed program by its name, found on PATH (the name itself when it
// is on none of its folders: running it then fails with a clear error).
std::string programOnPath(const std::string& name);

// `scratchDir` receives the two capture files (it must exist).
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratchDir);
// The same with standard output opened on `outputPath` (for example
// /dev/full); `out` stays empty.
ProcessResult runProcessWritingTo(const std::vector<std::string>& argv, const std::string& scratchDir,
                                  const std::string& outputPath);
// The same with standard output a pipe whose reader has gone away at once,
// as with `program | head -0`.
ProcessResult runProcessIntoClosedPipe(const std::vector<std::string>& argv, const std::string& scratchDir);

// How a child is held back, as an unlucky user's system would: a file size
// limit (writes past it fail with EFBIG, as on a full disk; SIGXFSZ is
// ignored), and a user without root's rights (for root: the user nobody,
// 65534; otherwise the caller's own user, whom file modes already bind).
struct ChildLimits {
    long long fileSizeBytes = -1;  // -1: no limit
    bool unprivileged = false;
};
ProcessResult runProcessLimited(const std::vector<std::string>& argv, const std::string& scratchDir,
                                const ChildLimits& limits);

// The same in two halves, for a program that runs while the test does
// something else (kills it, starts a second one). `tag` names the capture
// files, so several can run at once. startProcess gives -1 when the program
// cannot be started.
int startProcess(const std::vector<std::string>& argv, const std::string& scratchDir,
                 const std::string& tag = "process");
ProcessResult waitProcess(int pid, const std::string& scratchDir, const std::string& tag = "process");

}  // namespace harness
