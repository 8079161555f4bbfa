#include "platform/backend/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend/sdl/sdl_mixer_output.h"
#include "platform/engine/audio/null_audio_output.h"

namespace backend {

SdlAudioOutput::SdlAudioOutput(std::string mixerLibrary) {
    opener_ = std::thread([this, library = std::move(mixerLibrary)] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            output_ = SdlMixerOutput::Open(library, error_);
        } else {
            error_ = SDL_GetError();
        }
        opened_.store(true, std::memory_order_release);
    });
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!joined_) opener_.join();
}

engine::AudioOutput* SdlAudioOutput::Output(bool wait) {
    if (joined_) return output_.get();
    if (!wait && !opened_.load(std::memory_order_acquire)) return nullptr;
    opener_.join();
    joined_ = true;
    if (!output_) {
        std::fprintf(stderr, "sploof: no sound (%s)\n", error_.c_str());
        output_ = std::make_unique<engine::NullAudioOutput>();
    }
    if (paused_) output_->SetPaused(true);
    return output_.get();
}

bool SdlAudioOutput::PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    return Output(true)->PlayOneShot(clip, volume);
}

void SdlAudioOutput::SetPaused(bool paused) {
    paused_ = paused;
    if (engine::AudioOutput* output = Output(false)) output->SetPaused(paused);
}

void SdlAudioOutput::Advance(double seconds) {
    if (engine::AudioOutput* output = Output(false)) output->Advance(seconds);
}

}  // namespace backend
