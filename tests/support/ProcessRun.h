// Runs a program (the application or a tool) as a child process and collects
// its exit code, standard output and standard error. No shell is involved:
// the arguments go to the program as they are.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct ProcessResult {
    int exitCode = -1;  // -1: it could not be started or did not exit normally
    std::string out;
    std::string err;
};

// A program built in this tree, by its path below the build directory
// ("tools/diction-gallery/diction-gallery").
std::string builtProgram(const std::string& relativePath);

// `scratchDir` receives the two capture files (it must exist).
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratchDir);

}  // namespace harness
