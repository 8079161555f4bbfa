// sploof-server processes for the benchmarks: each started from the built program with a
// settings file, its URL read from its "listening on" line, stopped (or killed) on demand.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace bench {

class ServerProcess {
public:
    /// Starts the server with `settings` (written to `settingsPath`) on `port` (0: any free).
    ServerProcess(const std::string& settingsPath, const nlohmann::json& settings, int port = 0)
        : settingsPath_(settingsPath) {
        std::ofstream(settingsPath) << settings.dump(2);
        Start(port);
    }
    ~ServerProcess() { Stop(); }

    void Start(int port) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            const std::string portText = std::to_string(port);
            const std::string log = settingsPath_ + ".log";
            if (!std::freopen(log.c_str(), "a", stderr)) _exit(126);
            execl(SPLOOF_SERVER_BINARY, SPLOOF_SERVER_BINARY, "--settings", settingsPath_.c_str(), "--port",
                  portText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) != 0) throw std::runtime_error("the server did not start: see " + settingsPath_ + ".log");
        url_ = line.substr(prefix.size());
        port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    const std::string& url() const { return url_; }
    int port() const { return port_; }

private:
    std::string settingsPath_;
    std::string url_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace bench
