// Fuzz target for sploof-server's request handling, on a real PostgreSQL: the fuzzer starts a
// cluster of its own (tools/pg_cluster.sh, in a temporary folder it removes at exit) unless
// SPLOOF_FUZZ_DATABASE names one. The first byte picks a route and method, the second whether
// the request carries a signed-in player's token, a bad one or none; the rest up to a blank line
// is the query, the remainder the body. Every answer must be JSON with an error for a 4xx, and
// never a 5xx.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api.h"
#include "migrations.h"
#include "store.h"

namespace {
using namespace sploofserver;

struct Route {
    const char* method;
    const char* path;
};
constexpr Route kRoutes[] = {
    {"POST", "/v1/sessions"},
    {"GET", "/v1/me"},
    {"PATCH", "/v1/me"},
    {"GET", "/v1/players"},
    {"GET", "/v1/friends"},
    {"POST", "/v1/friends"},
    {"DELETE", "/v1/friends/0123456789abcdef0123456789abcdef"},
    {"POST", "/v1/leaderboards/CgkIq5v7sPwREAIQAA/scores"},
    {"GET", "/v1/leaderboards/CgkIq5v7sPwREAIQAA/top"},
    {"GET", "/v1/leaderboards/CgkIq5v7sPwREAIQAA/around"},
    {"GET", "/v1/submissions/1"},
    {"GET", "/v1/achievements"},
    {"POST", "/v1/achievements/CgkIq5v7sPwREAIQBg/progress"},
    {"POST", "/v1/achievements/CgkIq5v7sPwREAIQBw/unlock"},
    {"GET", "/v1/savedgames"},
    {"GET", "/v1/savedgames/My_Saved_Game"},
    {"PUT", "/v1/savedgames/My_Saved_Game"},
    {"DELETE", "/v1/savedgames/My_Saved_Game"},
    {"GET", "/v1/leaderboards/x/top"},
    {"PUT", "/v1/sessions"},
};

std::string clusterFolder;

void RemoveCluster() {
    if (clusterFolder.empty()) return;
    const std::string command = std::string(SPLOOF_SOURCE_DIR "/tools/pg_cluster.sh remove ") + clusterFolder + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "server_api_fuzz: could not remove %s\n", clusterFolder.c_str());
}

std::string StartCluster() {
    if (const char* given = std::getenv("SPLOOF_FUZZ_DATABASE")) return given;
    clusterFolder = "/tmp/sploof-fuzz-pg-" + std::to_string(getpid());
    const std::string command = std::string(SPLOOF_SOURCE_DIR "/tools/pg_cluster.sh start ") + clusterFolder + " --fast";
    FILE* out = popen(command.c_str(), "r");
    char line[512] = {};
    const bool read = out && std::fgets(line, sizeof line, out);
    if (!out || pclose(out) != 0 || !read) {
        std::fprintf(stderr, "server_api_fuzz: could not start PostgreSQL\n");
        std::abort();
    }
    std::atexit(RemoveCluster);
    std::string conninfo = line;
    while (!conninfo.empty() && conninfo.back() == '\n') conninfo.pop_back();
    return conninfo;
}

struct Harness {
    Harness() : store(StartCluster(), 2), api(store, metrics, Settings()) {
        auto connection = store.database().Connect();
        ApplyMigrations(*connection);
        Request signIn;
        signIn.method = "POST";
        signIn.path = "/v1/sessions";
        signIn.body = R"({"deviceSecret": "00112233445566778899aabbccddeeff"})";
        token = nlohmann::json::parse(api.Handle(signIn).body)["token"];
    }
    static ApiSettings Settings() {
        ApiSettings s;
        s.verifyWait = std::chrono::milliseconds(0);  // no worker here: reports stay queued
        s.reportsPerMinute = 1 << 30;
        return s;
    }
    Metrics metrics;
    Store store;
    Api api;
    std::string token;
};

Harness& TheHarness() {
    static Harness harness;
    return harness;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& h = TheHarness();
    if (size < 2) return 0;
    const Route& route = kRoutes[data[0] % std::size(kRoutes)];
    Request request;
    request.method = route.method;
    request.path = route.path;
    switch (data[1] % 3) {
        case 0: request.authorization = "Bearer " + h.token; break;
        case 1: request.authorization = "Bearer 00ff"; break;
        default: break;
    }
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.find("\n\n");
    const std::string query = split == std::string::npos ? "" : rest.substr(0, split);
    request.body = split == std::string::npos ? rest : rest.substr(split + 2);
    for (std::size_t start = 0; start < query.size();) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, amp - start);
        const std::size_t eq = pair.find('=');
        request.query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        start = amp + 1;
    }
    if (data[1] & 0x80) request.idempotencyKey = query.substr(0, 120);
    const Response answer = h.api.Handle(request);
    if (answer.status >= 500) {
        std::fprintf(stderr, "%s %s answered %d: %s\n", route.method, route.path, answer.status, answer.fault.c_str());
        std::abort();
    }
    if (answer.status >= 400) {
        const auto body = nlohmann::json::parse(answer.body, nullptr, false);
        if (!body.is_object() || !body.contains("error")) std::abort();
    }
    return 0;
}
