#include "platform/backend/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <cstdio>

#include "platform/backend/sdl/sdl_mixer_output.h"
#include "platform/engine/audio/null_audio_output.h"

namespace backend {

SdlAudioOutput::SdlAudioOutput(std::string mixerLibrary) : library_(std::move(mixerLibrary)) {
    opener_ = SDL_CreateThread(&SdlAudioOutput::OpenDevice, "sploof audio", this);
    if (!opener_) OpenDevice(this);  // no thread to be had: opened here, then
}

int SdlAudioOutput::OpenDevice(void* self) {
    auto& output = *static_cast<SdlAudioOutput*>(self);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        output.output_ = SdlMixerOutput::Open(output.library_, output.error_);
    } else {
        output.error_ = SDL_GetError();
    }
    output.opened_.store(true, std::memory_order_release);
    return 0;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!joined_) SDL_WaitThread(opener_, nullptr);
}

engine::AudioOutput* SdlAudioOutput::Output(bool wait) {
    if (joined_) return output_.get();
    if (!wait && !opened_.load(std::memory_order_acquire)) return nullptr;
    SDL_WaitThread(opener_, nullptr);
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
