/*
 * Stamps a message with the UTC time in milliseconds and writes it to standard error as one line.
 */
#include "log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace sploofserver {

void LogLine(std::string_view text) {
    static std::mutex mutex;
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    const std::string line = fmt::format("{:%Y-%m-%dT%H:%M:%S}Z {}\n", now, text);
    // Formatting is done before locking; the lock keeps lines from different threads whole.
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace sploofserver
