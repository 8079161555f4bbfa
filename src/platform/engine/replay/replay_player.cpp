#include "platform/engine/replay/replay_player.h"

#include "platform/engine/input/input_system.h"

namespace engine::replay {

ReplayPlayer::ReplayPlayer(const Replay& replay) : replay_(replay), times_(replay.frameTimes), events_(replay.events) {
    haveEvent_ = events_.Next(eventFrame_, event_);
}

bool ReplayPlayer::NextFrame(InputSystem& input, double& seconds) {
    if (finished() || !times_.Next(seconds)) return false;
    ++frame_;
    while (haveEvent_ && eventFrame_ <= frame_) {
        input.Apply(event_);
        haveEvent_ = events_.Next(eventFrame_, event_);
    }
    return true;
}

}  // namespace engine::replay
