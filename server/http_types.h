// A request and its answer as the API sees them, apart from any socket: the HTTP layer
// (http_server.h) fills a Request and sends the Response; tests and the fuzzer call the API
// with them directly.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sploofserver {

struct Request {
    std::string method;                         // "GET", "POST", ...
    std::string path;                           // without the query
    std::multimap<std::string, std::string> query;
    std::string authorization;                  // the Authorization header, empty when absent
    std::string idempotencyKey;                 // the Idempotency-Key header, empty when absent
    std::string body;
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    /// The route's pattern ("/v1/leaderboards/{id}/top"), for metrics and the log.
    std::string route;
    /// The public id of the signed-in player, for the log; empty when none.
    std::string playerId;
    /// What failed, for the log, on a 500 (never sent).
    std::string fault;
};

}  // namespace sploofserver
