// The HTTP API under /v1/ (docs/server.md): routes a Request to the store, checks every input
// first, and answers JSON. A malformed request gets a 4xx with {"error", "message"}; nothing a
// client sends makes it throw.
#pragma once

#include <chrono>
#include <cstddef>

#include "http_types.h"
#include "metrics.h"
#include "store.h"

namespace sploofserver {

struct ApiSettings {
    std::int64_t sessionSeconds = 30 * 24 * 3600;
    int reportsPerMinute = 30;                               // per session token
    std::size_t maxReplayBytes = 512 * 1024;                 // decoded
    std::size_t maxSavedGameBytes = 256 * 1024;              // decoded
    std::chrono::milliseconds verifyWait{10000};             // how long a report waits for its verdict
    std::chrono::milliseconds verifyPoll{25};
};

class Api {
public:
    Api(Store& store, Metrics& metrics, ApiSettings settings = {});
    Response Handle(const Request& request);

private:
    Store& store_;
    Metrics& metrics_;
    ApiSettings settings_;
};

}  // namespace sploofserver
