#include "anim/yield_utility.h"

std::unordered_map<float, engine::WaitForSeconds> YieldUtility::CreateTimeIntervals() {
    std::unordered_map<float, engine::WaitForSeconds> intervals;
    intervals.reserve(100);
    return intervals;
}

const engine::WaitForSeconds& YieldUtility::GetWaitForSeconds(float seconds) {
    auto found = _timeInterval.find(seconds);
    if (found == _timeInterval.end()) found = _timeInterval.emplace(seconds, engine::WaitForSeconds(seconds)).first;
    return found->second;
}
