// Plays a replay's frames back into a scene: before each frame, the input events recorded for
// it go to the input system as they came, and the frame's recorded real time is what the frame
// runs with. The scene must have been started as the replay says (replay_start.h).
#pragma once

#include <cstdint>

#include "platform/engine/input/input_recorder.h"
#include "platform/engine/replay/replay_file.h"
#include "platform/engine/replay/replay_streams.h"

namespace engine {
class InputSystem;
}

namespace engine::replay {

class ReplayPlayer {
public:
    /// `replay` must outlive the player and have passed Decode.
    explicit ReplayPlayer(const Replay& replay);

    /// Feeds the next frame's events to `input` and gives its time; false once every recorded
    /// frame has been played.
    bool NextFrame(InputSystem& input, double& seconds);
    /// Frames played so far.
    std::int64_t frame() const { return frame_; }
    bool finished() const { return frame_ >= replay_.header.frameCount; }

private:
    const Replay& replay_;
    FrameTimeReader times_;
    EventReader events_;
    std::int64_t frame_ = 0;
    bool haveEvent_ = false;
    std::int64_t eventFrame_ = 0;
    InputEvent event_;
};

}  // namespace engine::replay
