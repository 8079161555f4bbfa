// The server's settings: a JSON file (tools/server.sh writes one into its state folder) whose
// every key is optional; docs/server.md lists them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api.h"
#include "verifier.h"

namespace sploofserver {

struct ServerSettings {
    std::string listen = "127.0.0.1";
    int port = 8080;                     // 0: any free port
    std::string database = "dbname=sploof";
    std::string tlsCertificate;          // both set: HTTPS; plain HTTP only on a loopback address
    std::string tlsKey;
    int threads = 16;                    // HTTP worker threads
    int databaseConnections = 16;        // pooled, for the HTTP threads
    std::size_t maxBodyBytes = 1024 * 1024;
    std::vector<std::string> corsOrigins;  // pages of these origins may call the API (cors.h)
    ApiSettings api;
    VerifierSettings verifier;
};

/// The settings of `path`; throws std::runtime_error with the reason when the file cannot be
/// read or a value has the wrong type.
ServerSettings LoadSettings(const std::string& path);

/// Why these settings cannot serve, or nothing.
std::optional<std::string> SettingsProblem(const ServerSettings& settings);

}  // namespace sploofserver
