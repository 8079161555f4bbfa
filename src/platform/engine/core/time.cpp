#include "platform/engine/core/time.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/scene.h"

namespace engine {
namespace {
// Tolerance for comparing accumulated frame times with step and wait boundaries, so that
// 50 frames of 0.02 s make exactly 50 steps despite rounding.
constexpr double kEpsilon = 1e-9;
}  // namespace

double Clock::Quantized(double realSeconds) {
    return std::round(std::max(0.0, realSeconds) * kQuantaPerSecond) / kQuantaPerSecond;
}

void Clock::Restore(const State& state) {
    time_ = state.time;
    fixedTime_ = state.fixedTime;
    fixedStep_ = state.fixedStep;
    timeScale_ = state.timeScale;
    frame_ = state.frame;
}

void Clock::BeginFrame(double realSeconds) {
    ++frame_;
    if (recorder_) recorder_->RecordFrame(frame_, realSeconds);
    unscaledDelta_ = std::max(0.0, realSeconds);
    delta_ = std::min(unscaledDelta_, kMaxFrameTime) * timeScale_;
    time_ += delta_;
    stepsThisFrame_ = 0;
}

bool Clock::TakeFixedStep() {
    if (fixedTime_ + fixedStep_ > time_ + kEpsilon) return false;
    if (stepsThisFrame_ >= kMaxFixedStepsPerFrame) {
        fixedTime_ += std::floor((time_ + kEpsilon - fixedTime_) / fixedStep_) * fixedStep_;
        return false;
    }
    ++stepsThisFrame_;
    fixedTime_ += fixedStep_;
    return true;
}

float Time::GameTime() { return static_cast<float>(Scene::Current().clock().time()); }
float Time::DeltaTime() { return static_cast<float>(Scene::Current().clock().deltaTime()); }
float Time::UnscaledDeltaTime() {
    return static_cast<float>(Scene::Current().clock().unscaledDeltaTime());
}
float Time::FixedDeltaTime() {
    const Clock& clock = Scene::Current().clock();
    return clock.timeScale() > 0.0 ? static_cast<float>(clock.fixedStep()) : 0.0f;
}
float Time::FixedTime() { return static_cast<float>(Scene::Current().clock().fixedTime()); }
std::int64_t Time::FrameCount() { return Scene::Current().clock().frameCount(); }
float Time::TimeScale() { return static_cast<float>(Scene::Current().clock().timeScale()); }
void Time::SetTimeScale(float scale) { Scene::Current().clock().setTimeScale(scale); }

}  // namespace engine
