// The audio output without a device: it keeps a virtual mixer of 32 voices advanced by the
// frames' real time, and records every sound started, how long it has played and whether it
// has played to its end, so that tests can assert on what the player would have heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_output.h"

namespace engine {

class Scene;

class NullAudioOutput : public AudioOutput {
public:
    static constexpr int kVoices = 32;

    struct PlayedSound {
        std::string clip;          // the clip's name
        std::int64_t startFrame;   // the frame (Time::FrameCount) in which it started
        double startTime;          // seconds of output time at its start
        double duration;           // the clip's length
        float volume;
        double playedSeconds = 0;  // how far it has played
        bool finished() const { return playedSeconds >= duration; }
    };

    /// Gives the scene an audio system with a new null output and returns that output.
    static NullAudioOutput& Install(Scene& scene);

    bool PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(double seconds) override;

    /// Every sound started, in order.
    const std::vector<PlayedSound>& Played() const { return played_; }
    int activeVoices() const;
    /// Seconds of output time so far (paused time excluded).
    double time() const { return time_; }

private:
    std::vector<PlayedSound> played_;
    double time_ = 0.0;
    bool paused_ = false;
};

}  // namespace engine
