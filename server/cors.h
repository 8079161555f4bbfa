// Cross-origin access: which other origins' pages (the browser build served from another host or
// port) may call the API, and the headers that tell their browser so. With no origin listed, the
// default, no answer carries any of them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sploofserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class CorsPolicy {
public:
    explicit CorsPolicy(std::vector<std::string> allowedOrigins) : origins_(std::move(allowedOrigins)) {}

    /// True when `origin` (a request's Origin header) is one of the listed origins, exactly.
    bool Allows(const std::string& origin) const;
    /// True when the API's answers vary by their request's Origin (some origin is listed).
    bool Active() const { return !origins_.empty(); }

    /// The headers of any answer to a request from the allowed `origin`: that origin, never "*".
    static HeaderList AnswerHeaders(const std::string& origin);
    /// The headers of the answer to a preflight (OPTIONS) from the allowed `origin`.
    static HeaderList PreflightHeaders(const std::string& origin);

private:
    std::vector<std::string> origins_;
};

/// Why `origin` cannot be listed, or nothing: an origin is written as browsers send it,
/// "http://host[:port]" or "https://host[:port]", lowercase, with no path.
std::optional<std::string> OriginProblem(const std::string& origin);

}  // namespace sploofserver
