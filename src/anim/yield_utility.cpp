#include "anim/yield_utility.h"

#include <cstddef>
#include <unordered_map>

namespace {
constexpr std::size_t kDurations = 100;

// The waits by duration. The buckets for a hundred durations are made with the cache, so that
// the first waits of a run do not grow the table; each duration's node is made at its first use,
// which the components that wait make at their scene's load through Prewarm (<memory_resource>
// is not in every standard library the game is built with).
struct TimeIntervals {
    TimeIntervals() { waits.reserve(kDurations); }
    std::unordered_map<float, engine::WaitForSeconds> waits;
};

TimeIntervals _timeInterval;
}  // namespace

const engine::WaitForSeconds& YieldUtility::GetWaitForSeconds(float seconds) {
    auto& waits = _timeInterval.waits;
    auto found = waits.find(seconds);
    if (found == waits.end()) found = waits.emplace(seconds, engine::WaitForSeconds(seconds)).first;
    return found->second;
}

void YieldUtility::Prewarm(std::initializer_list<float> durations) {
    for (float seconds : durations) GetWaitForSeconds(seconds);
}
