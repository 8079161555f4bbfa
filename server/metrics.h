// The process's counters, written in Prometheus' text format for GET /metrics: requests by
// route and status, their total time, and the verifications by verdict.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace sploofserver {

class Metrics {
public:
    void CountRequest(const std::string& method, const std::string& route, int status, double seconds);
    void CountVerification(const std::string& verdict, double seconds);
    /// The text of every counter; `queued` is the verification queue's length.
    std::string Text(std::int64_t queued) const;

private:
    struct Timing {
        std::uint64_t count = 0;
        double seconds = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::tuple<std::string, std::string, int>, Timing> requests_;
    std::map<std::string, Timing> verifications_;
};

}  // namespace sploofserver
