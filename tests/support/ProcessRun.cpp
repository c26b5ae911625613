#include "support/ProcessRun.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace harness {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the program with those file actions (and destroys them); its pid,
// or -1.
int spawnWith(const std::vector<std::string>& argv, posix_spawn_file_actions_t& actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? int(pid) : -1;
}

}  // namespace

std::string builtProgram(const std::string& relativePath) {
    return std::string(DICTION_BINARY_DIR) + "/" + relativePath;
}

std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return name;
}

int startProcess(const std::vector<std::string>& argv, const std::string& scratchDir, const std::string& tag) {
    const std::string outPath = scratchDir + "/" + tag + ".out";
    const std::string errPath = scratchDir + "/" + tag + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return spawnWith(argv, actions);
}

ProcessResult waitProcess(int pid, const std::string& scratchDir, const std::string& tag) {
    ProcessResult result;
    if (pid < 0) {
        result.err = "the program could not be started";
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.out = readAll(scratchDir + "/" + tag + ".out");
    result.err = readAll(scratchDir + "/" + tag + ".err");
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& scratchDir) {
    const int pid = startProcess(argv, scratchDir);
    ProcessResult result = waitProcess(pid, scratchDir);
    if (pid < 0) result.err = "cannot start " + argv[0];
    return result;
}

namespace {

// Standard output on `outputPath`, or, when that is empty, on a pipe whose
// read end is closed as soon as the program has started.
int startWithOutput(const std::vector<std::string>& argv, const std::string& scratchDir,
                    const std::string& outputPath) {
    const std::string errPath = scratchDir + "/process.err";
    int pipeEnds[2] = {-1, -1};
    if (outputPath.empty() && pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputPath.empty()) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int pid = spawnWith(argv, actions);
    if (pipeEnds[0] >= 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
    return pid;
}

}  // namespace

ProcessResult runProcessWritingTo(const std::vector<std::string>& argv, const std::string& scratchDir,
                                  const std::string& outputPath) {
    std::remove((scratchDir + "/process.out").c_str());
    return waitProcess(startWithOutput(argv, scratchDir, outputPath), scratchDir);
}

ProcessResult runProcessIntoClosedPipe(const std::vector<std::string>& argv, const std::string& scratchDir) {
    std::remove((scratchDir + "/process.out").c_str());
    return waitProcess(startWithOutput(argv, scratchDir, ""), scratchDir);
}

ProcessResult runProcessLimited(const std::vector<std::string>& argv, const std::string& scratchDir,
                                const ChildLimits& limits) {
    const std::string outPath = scratchDir + "/process.out";
    const std::string errPath = scratchDir + "/process.err";
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        if (limits.fileSizeBytes >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // kept across exec
            const rlimit limit{rlim_t(limits.fileSizeBytes), rlim_t(limits.fileSizeBytes)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (limits.unprivileged && geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(127);
        }
        execve(args[0], args.data(), environ);
        _exit(127);
    }
    return waitProcess(pid, scratchDir);
}

}  // namespace harness
