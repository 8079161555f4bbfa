// Where sounds go: the SDL_mixer device in the game, a recording null output without a device
// (headless runs and tests). One-shots overlap: each takes a free voice of its own.
#pragma once

#include <memory>

#include "platform/engine/audio/audio_clip.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts the clip once at `volume` (0..1) on a voice of its own; false (with a debug-log
    /// line) when no voice is free.
    virtual bool PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
    /// Holds every playing sound (the game is paused) or lets them go on.
    virtual void SetPaused(bool paused) = 0;
    /// Called once a frame with the real seconds the frame took.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
