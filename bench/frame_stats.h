// Per-frame samples of a benchmark and what is reported of them: the median, the 99th
// percentile and the worst, the calling thread's CPU time, and the process's memory.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
};

/// Sorts a copy of the samples; all zero when there are none.
inline Spread SpreadOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * static_cast<double>(samples.size())))]; };
    return {at(0.5), at(0.99), samples.back()};
}

/// CPU seconds the calling thread has run: unlike the wall clock, it leaves out the time the
/// thread waited for a core on a busy machine.
inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A field of /proc/self/status in kB ("VmHWM:" the peak resident set, "VmRSS:" the current).
inline double StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            double kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

}  // namespace bench
