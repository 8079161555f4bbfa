// The audio output of the game: SDL_mixer (loaded at run time) on the system's audio device,
// with 32 channels so that one-shots overlap. Each clip is converted to the device's format
// once, when it is first played, and kept while the output lives.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_mixer_library.h"
#include "platform/engine/audio/audio_output.h"

namespace backend {

class SdlMixerOutput : public engine::AudioOutput {
public:
    static constexpr int kChannels = 32;

    /// Loads SDL_mixer from `library` and opens the device (SDL's audio subsystem must be up);
    /// null with `error` set when either cannot be done.
    static std::unique_ptr<SdlMixerOutput> Open(const std::string& library, std::string& error);
    ~SdlMixerOutput() override;

    bool PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) override;
    void SetPaused(bool paused) override;
    void Advance(double) override {}

private:
    struct Converted {
        std::shared_ptr<const engine::AudioClip> clip;
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixerOutput(std::unique_ptr<SdlMixerLibrary> mixer, int frequency, Uint16 format, int channels)
        : mixer_(std::move(mixer)), frequency_(frequency), format_(format), channels_(channels) {}
    Mix_Chunk* ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip);

    std::unique_ptr<SdlMixerLibrary> mixer_;
    int frequency_;
    Uint16 format_;
    int channels_;
    std::map<const engine::AudioClip*, Converted> chunks_;
};

}  // namespace backend
