/*
 * Matches an origin against the configured list by exact string comparison and builds the header
 * lists that let a browser read an answer. The header builders put the origin they are given
 * straight into the header, so call them only once Allows has returned true for it. A preflight's
 * headers extend those of an ordinary answer.
 */
#include "cors.h"

#include <algorithm>
#include <regex>

namespace sploofserver {
namespace {
// How long a browser may keep a preflight's answer before asking again.
constexpr const char* kPreflightMaxAgeSeconds = "600";
}  // namespace

bool CorsPolicy::Allows(const std::string& origin) const {
    return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

HeaderList CorsPolicy::AnswerHeaders(const std::string& origin) { return {{"Access-Control-Allow-Origin", origin}}; }

HeaderList CorsPolicy::PreflightHeaders(const std::string& origin) {
    HeaderList headers = AnswerHeaders(origin);
    headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
    headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
    headers.emplace_back("Access-Control-Max-Age", kPreflightMaxAgeSeconds);
    return headers;
}

std::optional<std::string> OriginProblem(const std::string& origin) {
    static const std::regex kOrigin(R"(https?://([a-z0-9-]+(\.[a-z0-9-]+)*|\[[0-9a-f:.]+\])(:[0-9]{1,5})?)");
    if (std::regex_match(origin, kOrigin)) return std::nullopt;
    return "\"" + origin + "\" is not an origin as a browser sends it: scheme and host in lowercase, an optional "
           "port, no path, no \"*\" (\"http://127.0.0.1:8000\", \"https://play.example.com\")";
}

}  // namespace sploofserver
