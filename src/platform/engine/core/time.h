// Game time: the scene's clock (advanced once per frame by the frame loop, physics steps on
// their own fixed clock) and the static accessors that game code reads.
#pragma once

#include <cstdint>

namespace engine {

/// Sees the real time that every frame of a clock started with, before it is capped or scaled.
class FrameTimeRecorder {
public:
    virtual ~FrameTimeRecorder() = default;
    virtual void RecordFrame(std::int64_t frame, double realSeconds) = 0;
};

class Clock {
public:
    static constexpr double kMaxFrameTime = 1.0 / 3.0;
    static constexpr double kDefaultFixedStep = 0.02;
    /// Physics steps a frame may take; a frame that would need more drops the rest of its
    /// backlog, so that a tiny step or a long stall never stops the game in one frame.
    static constexpr int kMaxFixedStepsPerFrame = 64;

    /// Real frame times are measured in steps of 100 microseconds, so that a recording of them
    /// stays small (one byte a frame at a steady rate) and plays back to the same bits.
    static constexpr double kQuantaPerSecond = 10000.0;
    static double Quantized(double realSeconds);

    /// What a replay needs to start a scene's clock where the recording's stood.
    struct State {
        double time = 0.0;
        double fixedTime = 0.0;
        double fixedStep = kDefaultFixedStep;
        double timeScale = 1.0;
        std::int64_t frame = 0;
    };
    State state() const { return {time_, fixedTime_, fixedStep_, timeScale_, frame_}; }
    void Restore(const State& state);

    /// Starts a frame that took `realSeconds` of real time; the game's frame time is capped.
    void BeginFrame(double realSeconds);
    /// Shown every frame's real time from now on (not owned; null stops).
    void SetRecorder(FrameTimeRecorder* recorder) { recorder_ = recorder; }
    /// Advances the physics clock by one step if game time has reached it and the frame has
    /// steps left; false otherwise.
    bool TakeFixedStep();

    double time() const { return time_; }
    double deltaTime() const { return delta_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    double fixedTime() const { return fixedTime_; }
    double fixedStep() const { return fixedStep_; }
    void setFixedStep(double seconds) { fixedStep_ = seconds; }
    std::int64_t frameCount() const { return frame_; }
    /// How fast game time runs against real time: 0 stops game time (and physics), 1 is normal.
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale > 0.0 ? scale : 0.0; }

private:
    double time_ = 0.0;
    double delta_ = 0.0;
    double unscaledDelta_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedStep_ = kDefaultFixedStep;
    double timeScale_ = 1.0;
    std::int64_t frame_ = 0;
    int stepsThisFrame_ = 0;
    FrameTimeRecorder* recorder_ = nullptr;
};

/// The current scene's clock, as game code reads it.
class Time {
public:
    static float GameTime();           // seconds of game time since the scene started
    static float DeltaTime();          // game seconds of this frame: at most 1/3, times the scale
    static float UnscaledDeltaTime();  // real seconds since the previous frame
    static float FixedDeltaTime();     // the physics step length; 0 while game time is stopped
    static float FixedTime();          // the physics clock
    static std::int64_t FrameCount();
    /// Of the current scene's clock: 0 stops game time (a pause), 1 is normal.
    static float TimeScale();
    static void SetTimeScale(float scale);
};

}  // namespace engine
