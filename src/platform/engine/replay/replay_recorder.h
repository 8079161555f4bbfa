// Records a visit to a course as it is played: attached to the scene's clock and input system,
// it keeps every frame's real time and every input event, and the ghost's track of the run in
// progress, encoded as they come (replay_streams.h). EncodeRun() makes the replay file of
// everything so far at any moment, into storage reserved with the streams'; the recording goes on.
#pragma once

#include <cstdint>

#include "platform/engine/core/time.h"
#include "platform/engine/input/input_recorder.h"
#include "platform/engine/replay/replay_file.h"
#include "platform/engine/replay/replay_streams.h"

namespace engine {
class InputSystem;
class Scene;
}  // namespace engine

namespace engine::replay {

class ReplayRecorder : public FrameTimeRecorder, public InputRecorder {
public:
    /// Starts with the scene's next frame; `header` holds what the program knows of the visit
    /// (version, course, seed, preferences), the clock and the screen are read here.
    ReplayRecorder(Scene& scene, ReplayHeader header);
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    /// Stops recording while the scene lives on (a recorder that dies with its scene needs not).
    void Detach();

    void RecordFrame(std::int64_t frame, double realSeconds) override;
    void Record(std::int64_t frame, const InputEvent& event) override;

    /// A run began in the frame just recorded: the ghost's track starts again.
    void RunStarted(double gameTime);
    /// After each frame of a run: adds the blob's samples due by `gameTime`.
    void SampleBlob(double gameTime, Vector2 position);

    /// Everything recorded so far, as the replay file of the run that is ending now, into `out`
    /// (its content replaced). No allocation while the streams stay within the room reserved
    /// for them and `out` has EncodedRoom().
    void EncodeRun(std::string& out, std::uint32_t runIndex, std::int32_t score, ReplayHeader::Ending ending);
    /// The size of a replay file whose streams fill the room reserved for them.
    std::size_t EncodedRoom() const;
    /// The ghost's track of the run in progress, or of the run that ended last.
    const std::string& ghostTrack() const { return ghost_.bytes(); }
    std::int64_t frames() const { return times_.frames(); }

private:
    Clock& clock_;
    InputSystem& input_;
    ReplayHeader header_;
    std::int64_t firstFrame_;  // the clock's count before the first recorded frame
    FrameTimeWriter times_;
    EventWriter events_;
    GhostWriter ghost_;
    // The streams as a replay gives them (the pending repeat written, the events of frames to
    // come left out), made again for each replay.
    std::string runTimes_;
    EventWriter runEvents_;
    std::int64_t runStartFrame_ = 0;
    double runStartTime_ = 0.0;
    double nextSample_ = 0.0;  // run time of the next ghost sample
};

}  // namespace engine::replay
