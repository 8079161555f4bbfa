// Runs a program in a child process with caps: CPU time, address space, open files, written
// file size, a wall-clock deadline, no core dump, no network (a network namespace of its own
// when the kernel permits), standard input from /dev/null and a minimal environment. The
// program is started with execve and an argument vector, never through a shell.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace sploofserver {

struct ProcessCaps {
    std::chrono::seconds cpu{20};
    std::size_t memoryBytes = std::size_t{1} << 30;  // address space; 0: no cap
    std::chrono::milliseconds wall{30000};
    std::size_t maxOutputBytes = 64 * 1024;  // standard output kept; the rest is dropped
    std::size_t maxFileBytes = std::size_t{64} << 20;
};

struct ProcessResult {
    bool started = false;    // false when fork or exec failed
    int exitCode = -1;       // when it exited
    int signal = 0;          // when a signal ended it (SIGXCPU, SIGKILL on the deadline...)
    bool timedOut = false;   // killed at the wall-clock deadline
    bool isolated = false;   // it ran in a network namespace of its own
    std::string output;      // standard output
    std::string errors;      // the start of standard error
};

/// Runs `argv` (argv[0] is the program's path) with `environment` ("NAME=value") in
/// `workingDirectory`.
ProcessResult RunCapped(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        const std::string& workingDirectory, const ProcessCaps& caps);

}  // namespace sploofserver
