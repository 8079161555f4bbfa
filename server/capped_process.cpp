#include "capped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sploofserver {
namespace {
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const auto& t : texts) pointers.push_back(const_cast<char*>(t.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// A pipe made while the server runs with standard streams closed can land on 0, 1 or 2, where the
// child's dup2 onto that same number would keep close-on-exec and lose the stream: such an end
// moves above them first. -1 when it cannot.
int AboveStandardStreams(int fd) {
    if (fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

bool MakePipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    ends[0] = AboveStandardStreams(ends[0]);
    ends[1] = AboveStandardStreams(ends[1]);
    if (ends[0] >= 0 && ends[1] >= 0) return true;
    if (ends[0] >= 0) close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
    return false;
}

void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// In the child, between fork and exec: system calls only.
[[noreturn]] void StartChild(char* const* argv, char* const* envp, const char* directory, int out, int err,
                             const ProcessCaps& caps, int statusPipe) {
    setpgid(0, 0);
    // A network namespace of its own has only a loopback device, down: no network at all.
    // Root may make one; others may through a user namespace where the kernel allows it.
    char isolated = unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? 1 : 0;
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
    if (write(statusPipe, &isolated, 1) != 1) _exit(125);
    const auto cpu = static_cast<rlim_t>(caps.cpu.count());
    const rlimit cpuLimit{cpu, cpu + 1};  // SIGXCPU at the soft cap, SIGKILL a second later
    setrlimit(RLIMIT_CPU, &cpuLimit);
    if (caps.memoryBytes > 0) Limit(RLIMIT_AS, caps.memoryBytes);
    Limit(RLIMIT_FSIZE, caps.maxFileBytes);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_NOFILE, 64);
    // Nothing of the server's (its sockets, its database connections) reaches the program.
    close_range(3, ~0U, 0);
    if (chdir(directory) != 0) _exit(125);
    execve(argv[0], argv, envp);
    _exit(127);
}
}  // namespace

ProcessResult RunCapped(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        const std::string& workingDirectory, const ProcessCaps& caps) {
    ProcessResult result;
    const std::vector<char*> args = Pointers(argv);
    const std::vector<char*> env = Pointers(environment);
    int out[2], err[2], status[2];
    if (!MakePipe(out)) return result;
    if (!MakePipe(err)) {
        close(out[0]), close(out[1]);
        return result;
    }
    if (!MakePipe(status)) {
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) StartChild(args.data(), env.data(), workingDirectory.c_str(), out[1], err[1], caps, status[1]);
    close(out[1]), close(err[1]), close(status[1]);
    if (pid < 0) {
        close(out[0]), close(err[0]), close(status[0]);
        return result;
    }
    result.started = true;
    char isolated = 0;
    if (read(status[0], &isolated, 1) == 1) result.isolated = isolated == 1;
    close(status[0]);

    const auto deadline = std::chrono::steady_clock::now() + caps.wall;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& sink = i == 0 ? result.output : result.errors;
            sink.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), caps.maxOutputBytes - std::min(caps.maxOutputBytes, sink.size())));
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int wstatus = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline && !result.timedOut) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
        }
        usleep(2000);
    }
    kill(-pid, SIGKILL);  // anything it left behind in its group
    if (WIFEXITED(wstatus)) result.exitCode = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

}  // namespace sploofserver
