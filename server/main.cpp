// sploof-server: the game's online services over HTTP on PostgreSQL.
//   sploof-server --settings FILE [--port N] [--migrate-only]
// Applies the schema's migrations, starts the verification workers and serves; prints
// "listening on URL" on standard output once it accepts connections. SIGTERM or SIGINT stop it.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "api.h"
#include "http_server.h"
#include "log.h"
#include "migrations.h"
#include "settings.h"
#include "store.h"
#include "verifier.h"

namespace {
int Usage() {
    std::fputs("usage: sploof-server --settings FILE [--port N] [--migrate-only]\n", stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string settingsPath;
    std::optional<int> port;
    bool migrateOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--settings" && i + 1 < argc) {
            settingsPath = argv[++i];
        } else if (flag == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (flag == "--migrate-only") {
            migrateOnly = true;
        } else {
            return Usage();
        }
    }
    if (settingsPath.empty()) return Usage();
    using namespace sploofserver;
    // SIGTERM and SIGINT are taken by one thread (below), so every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        ServerSettings settings = LoadSettings(settingsPath);
        if (port) settings.port = *port;
        if (const auto problem = SettingsProblem(settings)) {
            LogLine("sploof-server: " + *problem);
            return 2;
        }
        Store store(settings.database, static_cast<std::size_t>(settings.databaseConnections));
        {
            const auto connection = store.database().Connect();
            const int applied = ApplyMigrations(*connection);
            LogLine(fmt::format("migrations: {} applied", applied));
        }
        if (migrateOnly) return 0;
        Metrics metrics;
        Api api(store, metrics, settings.api);
        HttpServer http(api, metrics, settings);
        const int bound = http.Bind();
        if (bound <= 0) {
            LogLine(fmt::format("sploof-server: cannot listen on {}:{}", settings.listen, settings.port));
            return 1;
        }
        Verifier verifier(store.database(), metrics, settings.verifier);
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            http.Stop();
        });
        stopper.detach();
        std::cout << "listening on " << http.Url(bound) << std::endl;
        LogLine("listening on " + http.Url(bound));
        http.Serve();
        LogLine("stopped");
        return 0;
    } catch (const std::exception& e) {
        LogLine(std::string("sploof-server: ") + e.what());
        return 1;
    }
}
