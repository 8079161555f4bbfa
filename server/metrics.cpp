/*
 * Adds up counts and seconds per label set and prints them as Prometheus text. The counting
 * methods and Text share one mutex, so a scrape never sees a count without its seconds. Totals
 * live in memory and start at zero with the process.
 */
#include "metrics.h"

#include <fmt/format.h>

namespace sploofserver {

void Metrics::CountRequest(const std::string& method, const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    // The first request with these labels creates an entry that starts at zero.
    Timing& t = requests_[{method, route, status}];
    ++t.count;
    t.seconds += seconds;
}

void Metrics::CountVerification(const std::string& verdict, double seconds) {
    std::lock_guard lock(mutex_);
    Timing& t = verifications_[verdict];
    ++t.count;
    t.seconds += seconds;
}

std::string Metrics::Text(std::int64_t queued) const {
    std::lock_guard lock(mutex_);
    std::string text =
        "# HELP sploof_http_requests_total Requests answered, by method, route and status.\n"
        "# TYPE sploof_http_requests_total counter\n";
    // The map is walked twice because the format wants all samples of one metric together under
    // its HELP and TYPE lines. Doubled braces in the format string print as single ones.
    for (const auto& [key, t] : requests_)
        text += fmt::format("sploof_http_requests_total{{method=\"{}\",route=\"{}\",status=\"{}\"}} {}\n",
                            std::get<0>(key), std::get<1>(key), std::get<2>(key), t.count);
    text += "# HELP sploof_http_request_seconds_total Time spent answering, by method, route and status.\n"
            "# TYPE sploof_http_request_seconds_total counter\n";
    for (const auto& [key, t] : requests_)
        text += fmt::format("sploof_http_request_seconds_total{{method=\"{}\",route=\"{}\",status=\"{}\"}} {:.6f}\n",
                            std::get<0>(key), std::get<1>(key), std::get<2>(key), t.seconds);
    text += "# HELP sploof_verifications_total Replays verified by this process, by verdict.\n"
            "# TYPE sploof_verifications_total counter\n";
    for (const auto& [verdict, t] : verifications_)
        text += fmt::format("sploof_verifications_total{{verdict=\"{}\"}} {}\n", verdict, t.count);
    text += "# HELP sploof_verification_seconds_total Time spent verifying, by verdict.\n"
            "# TYPE sploof_verification_seconds_total counter\n";
    for (const auto& [verdict, t] : verifications_)
        text += fmt::format("sploof_verification_seconds_total{{verdict=\"{}\"}} {:.6f}\n", verdict, t.seconds);
    text += "# HELP sploof_verification_queue Reports waiting for verification (all processes).\n"
            "# TYPE sploof_verification_queue gauge\n";
    // The queue length comes from the caller, as it covers all processes, and it is a gauge
    // because it can also fall.
    text += fmt::format("sploof_verification_queue {}\n", queued);
    return text;
}

}  // namespace sploofserver
