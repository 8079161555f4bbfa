// A real sploof-server process on a fresh database of the test cluster (server/tests'
// ServerDatabase fixture), started and stopped as a player's service would be: the network
// client's tests reach it over HTTP on loopback. Reports verify through the --verify stand-in,
// which answers with the verdict that the "replay" holds.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/read_text.h"
#include "under_asan.h"

extern char** environ;

namespace online {

class ServerProcess {
public:
    /// Makes the database and the settings under `folder`; the server is not started yet.
    explicit ServerProcess(const std::filesystem::path& folder) : folder_(folder) {
        static int made = 0;
        database_ = "online_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        {
            pqxx::connection admin(SPLOOF_TEST_DATABASE);
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
            pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
        }
        conninfo_ = std::string(SPLOOF_TEST_DATABASE) + " dbname=" + database_;
        nlohmann::json settings = {{"listen", "127.0.0.1"}, {"port", 0}, {"database", conninfo_},
                                   {"game", SPLOOF_VERIFY_STAND_IN}, {"verifyWorkers", 1},
                                   {"verifyWallSeconds", 5}, {"threads", 4}, {"databaseConnections", 4}};
#ifdef SPLOOF_TEST_UNDER_ASAN
        settings["verifyMemoryMB"] = 0;
#endif
        std::ofstream(folder_ / "settings.json") << settings.dump();
    }

    /// Changes one setting for the next start.
    void Set(const std::string& key, const nlohmann::json& value) {
        auto settings = nlohmann::json::parse(support::ReadText(folder_ / "settings.json"));
        settings[key] = value;
        std::ofstream(folder_ / "settings.json") << settings.dump();
    }
    ~ServerProcess() {
        Stop();
        try {
            pqxx::connection admin(SPLOOF_TEST_DATABASE);
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Starts the server (on the port of its last start, when it had one) and returns once it
    /// listens.
    void Start() {
        const std::filesystem::path out = folder_ / "server.out";
        std::filesystem::remove(out);
        std::vector<std::string> args{SPLOOF_SERVER_BINARY, "--settings", (folder_ / "settings.json").string(),
                                      "--port", std::to_string(port_)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (folder_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        const int failed = posix_spawn(&pid_, args[0].c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (failed) throw std::runtime_error("cannot start " + args[0]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = support::ReadText(out);
            const std::size_t at = text.find("listening on ");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                url_ = text.substr(at + 13, text.find('\n', at) - at - 13);
                port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
                return;
            }
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = 0;
        throw std::runtime_error("sploof-server did not start: " + support::ReadText(folder_ / "server.log"));
    }

    /// Stops the server as an operator would (SIGTERM) and waits for it to end.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    /// "http://127.0.0.1:PORT" of the last start.
    const std::string& url() const { return url_; }
    /// The server's own database, to check what it stored.
    const std::string& conninfo() const { return conninfo_; }
    /// The server's log lines so far.
    std::string log() const { return support::ReadText(folder_ / "server.log"); }

    /// One number from the server's database.
    long long Count(const std::string& query) const {
        pqxx::connection c(conninfo_);
        return pqxx::nontransaction(c).exec1(query)[0].as<long long>();
    }

    /// Waits up to `seconds` for `query` to count `count`; true when it did.
    bool WaitForCount(const std::string& query, long long count, double seconds = 10.0) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Count(query) != count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    /// What a failed check needs to be understood: every submission with its verdict, and the
    /// end of the server's log.
    std::string Diagnosis() const {
        std::string text = "submissions (id, status, reason, message):\n";
        try {
            pqxx::connection c(conninfo_);
            for (const auto& row : pqxx::nontransaction(c).exec(
                     "SELECT id, status, coalesce(reason, ''), coalesce(message, '') FROM submissions ORDER BY id"))
                text += "  " + row[0].as<std::string>() + " " + row[1].as<std::string>() + " " +
                        row[2].as<std::string>() + " " + row[3].as<std::string>() + "\n";
        } catch (const std::exception& e) {
            text += std::string("  (the database cannot be read: ") + e.what() + ")\n";
        }
        const std::string serverLog = log();
        const std::size_t from = serverLog.size() > 4000 ? serverLog.find('\n', serverLog.size() - 4000) : 0;
        return text + "the server's log, its end:\n" + serverLog.substr(from == std::string::npos ? 0 : from);
    }

private:
    std::filesystem::path folder_;
    std::string database_;
    std::string conninfo_;
    std::string url_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace online
