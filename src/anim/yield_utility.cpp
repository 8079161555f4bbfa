#include "anim/yield_utility.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <unordered_map>

namespace {
constexpr std::size_t kDurations = 100;

// The waits by duration. Their nodes and buckets come from room made with the cache; more than
// a hundred durations spill to the heap.
struct TimeIntervals {
    TimeIntervals() { waits.reserve(kDurations); }
    alignas(std::max_align_t) std::array<std::byte, 4096> room;
    std::pmr::monotonic_buffer_resource memory{room.data(), room.size()};
    std::pmr::unordered_map<float, engine::WaitForSeconds> waits{&memory};
};

TimeIntervals _timeInterval;
}  // namespace

const engine::WaitForSeconds& YieldUtility::GetWaitForSeconds(float seconds) {
    auto& waits = _timeInterval.waits;
    auto found = waits.find(seconds);
    if (found == waits.end()) found = waits.emplace(seconds, engine::WaitForSeconds(seconds)).first;
    return found->second;
}
