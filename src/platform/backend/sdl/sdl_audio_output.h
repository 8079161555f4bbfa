// The window's audio output. The audio device (SDL's audio subsystem, then SDL_mixer loaded and
// opened on it) is opened on a thread of its own, so that the window's first frame does not
// wait for the library's chain of codecs and the sound server. Until the device is open, a
// pause is remembered and a sound waits for the device; once it is open, everything goes to
// SdlMixerOutput, or, when it could not be opened, to the null output, after one line on stderr
// saying why the game is silent.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/audio/audio_output.h"

struct SDL_Thread;

namespace backend {

class SdlAudioOutput final : public engine::AudioOutput {
public:
    /// Starts opening the device, with SDL_mixer from the file `mixerLibrary`.
    explicit SdlAudioOutput(std::string mixerLibrary);
    /// Waits for the opening, then closes the device.
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) override;
    void SetPaused(bool paused) override;
    /// Also takes the device over as soon as it is open (or says why there is none).
    void Advance(double seconds) override;

private:
    /// The output once the opening is over (waiting for it when `wait`); null while it goes on.
    engine::AudioOutput* Output(bool wait);

    /// The opening, on a thread of SDL's (set up as SDL's audio back ends expect of a caller).
    static int OpenDevice(void* self);

    std::string library_;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};  // the thread has finished: output_ or error_ is set
    std::unique_ptr<engine::AudioOutput> output_;
    std::string error_;
    bool joined_ = false;
    bool paused_ = false;
};

}  // namespace backend
