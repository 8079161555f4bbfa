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
    runTimes_.reserve(kReservedTimes);
    runEvents_.Reserve(kReservedEvents);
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

void ReplayRecorder::EncodeRun(std::string& out, std::uint32_t runIndex, std::int32_t score, ReplayHeader::Ending ending) {
    header_.runIndex = runIndex;
    header_.runStartFrame = runStartFrame_;
    header_.frameCount = times_.frames();
    header_.claimedScore = score;
    header_.ending = ending;
    runTimes_.clear();
    times_.WriteTo(runTimes_);
    // Without what was given for the frame to come (a bot's next touch): no frame reads it.
    EventReader events(events_.bytes());
    runEvents_.Clear();
    std::int64_t frame = 0;
    InputEvent event;
    while (events.Next(frame, event) && frame <= header_.frameCount) runEvents_.Append(frame, event);
    EncodeTo(out, header_, runTimes_, runEvents_.bytes(), ghost_.bytes());
}

std::size_t ReplayRecorder::EncodedRoom() const {
    // The header's fixed fields and the streams' length prefixes take well under 256 bytes.
    return 256 + header_.gameVersion.size() + header_.course.size() + header_.prefs.size() + kReservedTimes +
           kReservedEvents + kReservedGhost;
}

}  // namespace engine::replay
