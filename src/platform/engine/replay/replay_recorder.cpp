#include "platform/engine/replay/replay_recorder.h"

#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"

namespace engine::replay {
namespace {
// Ten minutes at 60 frames a second, so that a long run reaches the heap a few times at most.
constexpr std::size_t kReservedTimes = 40 * 1024;
constexpr std::size_t kReservedEvents = 64 * 1024;
constexpr std::size_t kReservedGhost = 32 * 1024;
}  // namespace

ReplayRecorder::ReplayRecorder(Scene& scene, ReplayHeader header)
    : clock_(scene.clock()), input_(InputSystem::Of(scene)), header_(std::move(header)), firstFrame_(clock_.frameCount()) {
    header_.clock = clock_.state();
    header_.screenWidth = input_.screenWidth();
    header_.screenHeight = input_.screenHeight();
    times_.Reserve(kReservedTimes);
    events_.Reserve(kReservedEvents);
    ghost_.Reserve(kReservedGhost);
    clock_.SetRecorder(this);
    input_.SetRecorder(this);
}

void ReplayRecorder::Detach() {
    clock_.SetRecorder(nullptr);
    input_.SetRecorder(nullptr);
}

void ReplayRecorder::RecordFrame(std::int64_t, double realSeconds) { times_.Append(realSeconds); }

void ReplayRecorder::Record(std::int64_t frame, const InputEvent& event) { events_.Append(frame - firstFrame_, event); }

void ReplayRecorder::RunStarted(double gameTime) {
    runStartFrame_ = times_.frames() - 1;
    runStartTime_ = gameTime;
    nextSample_ = 0.0;
    ghost_.Clear();
}

void ReplayRecorder::SampleBlob(double gameTime, Vector2 position) {
    while (gameTime - runStartTime_ >= nextSample_) {
        ghost_.Append(position);
        nextSample_ += kGhostInterval;
    }
}

Replay ReplayRecorder::Snapshot(std::uint32_t runIndex, std::int32_t score, ReplayHeader::Ending ending) const {
    Replay replay;
    replay.header = header_;
    replay.header.runIndex = runIndex;
    replay.header.runStartFrame = runStartFrame_;
    replay.header.frameCount = times_.frames();
    replay.header.claimedScore = score;
    replay.header.ending = ending;
    times_.WriteTo(replay.frameTimes);
    // Without what was given for the frame to come (a bot's next touch): no frame reads it.
    EventReader events(events_.bytes());
    EventWriter kept;
    std::int64_t frame = 0;
    InputEvent event;
    while (events.Next(frame, event) && frame <= replay.header.frameCount) kept.Append(frame, event);
    replay.events = kept.bytes();
    replay.ghost = ghost_.bytes();
    return replay;
}

}  // namespace engine::replay
