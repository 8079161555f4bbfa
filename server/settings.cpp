/*
 * Reads the JSON settings over the built-in defaults and then judges whether the result can be
 * served. LoadSettings throws for an unreadable file or a wrong type; SettingsProblem checks
 * ranges and combinations and returns the first problem as text. They are separate so that the
 * caller can override a value, as main does with the port, before the check.
 */
#include "settings.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "cors.h"

namespace sploofserver {
namespace {
using nlohmann::json;

// Leaves `into` untouched when the key is missing or null, so the default survives. A type error
// is rethrown with the key's name.
template <class T>
void Read(const json& j, const char* key, T& into) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        into = it->get<T>();
    } catch (const json::exception&) {
        throw std::runtime_error(std::string("the setting \"") + key + "\" has the wrong type");
    }
}

bool IsLoopback(const std::string& address) {
    // Compares the text only, without a name lookup; rfind from position 0 matches only at the
    // start.
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}
}  // namespace

ServerSettings LoadSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the settings file " + path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // reports along with the path.
    const json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(path + " is not a JSON object");
    ServerSettings s;
    // hardware_concurrency may return 0 when it cannot tell, hence the minimum of 1. The file can
    // still override this default.
    s.verifier.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Read(j, "listen", s.listen);
    Read(j, "port", s.port);
    Read(j, "database", s.database);
    Read(j, "tlsCertificate", s.tlsCertificate);
    Read(j, "tlsKey", s.tlsKey);
    Read(j, "threads", s.threads);
    Read(j, "databaseConnections", s.databaseConnections);
    Read(j, "maxBodyBytes", s.maxBodyBytes);
    Read(j, "corsOrigins", s.corsOrigins);
    Read(j, "reportsPerMinute", s.api.reportsPerMinute);
    Read(j, "sessionSeconds", s.api.sessionSeconds);
    // The file gives whole seconds, while the field counts milliseconds: the default is converted
    // down, possibly replaced, and converted back.
    int waitSeconds = static_cast<int>(s.api.verifyWait.count() / 1000);
    Read(j, "verifyWaitSeconds", waitSeconds);
    s.api.verifyWait = std::chrono::seconds(waitSeconds);
    Read(j, "game", s.verifier.game);
    Read(j, "gameArguments", s.verifier.extraArguments);
    Read(j, "verifyWorkers", s.verifier.workers);
    Read(j, "verifyDirectory", s.verifier.workDirectory);
    Read(j, "boardCourses", s.verifier.boardCourses);
    int cpu = static_cast<int>(s.verifier.caps.cpu.count());
    Read(j, "verifyCpuSeconds", cpu);
    s.verifier.caps.cpu = std::chrono::seconds(cpu);
    int wall = static_cast<int>(s.verifier.caps.wall.count() / 1000);
    Read(j, "verifyWallSeconds", wall);
    s.verifier.caps.wall = std::chrono::seconds(wall);
    // A shift by 20 bits converts between bytes and units of 1024 * 1024: 512 in the file becomes
    // 536870912 bytes.
    std::size_t memoryMb = s.verifier.caps.memoryBytes >> 20;
    Read(j, "verifyMemoryMB", memoryMb);
    s.verifier.caps.memoryBytes = memoryMb << 20;
    return s;
}

std::optional<std::string> SettingsProblem(const ServerSettings& s) {
    // True when exactly one of the two is set.
    if (s.tlsCertificate.empty() != s.tlsKey.empty()) return "tlsCertificate and tlsKey go together";
    if (s.tlsCertificate.empty() && !IsLoopback(s.listen))
        return "plain HTTP is served only on a loopback address: give tlsCertificate and tlsKey to listen on " + s.listen;
    if (s.port < 0 || s.port > 65535) return "port must be 0 to 65535";
    if (s.threads < 1 || s.databaseConnections < 1) return "threads and databaseConnections must be at least 1";
    for (const std::string& origin : s.corsOrigins) {
        if (auto problem = OriginProblem(origin)) return "corsOrigins: " + *problem;
    }
    // With 0 workers no replay is verified here, so the game program is not required.
    if (s.verifier.workers > 0 && access(s.verifier.game.c_str(), X_OK) != 0)
        return "game (the sploof program that verifies replays) is not set or not a program: \"" + s.verifier.game + "\"";
    return std::nullopt;
}

}  // namespace sploofserver
