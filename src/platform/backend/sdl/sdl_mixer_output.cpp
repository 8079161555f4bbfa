#include "platform/backend/sdl/sdl_mixer_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/core/debug_log.h"

namespace backend {

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open(const std::string& library, std::string& error) {
    std::unique_ptr<SdlMixerLibrary> mixer = SdlMixerLibrary::Load(library, error);
    if (!mixer) return nullptr;
    if (mixer->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        return nullptr;
    }
    mixer->AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mixer->QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<SdlMixerOutput>(new SdlMixerOutput(std::move(mixer), frequency, format, channels));
}

SdlMixerOutput::~SdlMixerOutput() {
    mixer_->HaltChannel(-1);
    for (auto& [key, converted] : chunks_) mixer_->FreeChunk(converted.chunk);
    mixer_->CloseAudio();
}

Mix_Chunk* SdlMixerOutput::ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        engine::Debug::Log("Audio: cannot convert \"{}\": {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    const std::size_t length = clip->samples().size() * sizeof(std::int16_t);
    Converted converted{clip, std::vector<Uint8>(length * static_cast<std::size_t>(std::max(cvt.len_mult, 1))), nullptr};
    std::memcpy(converted.bytes.data(), clip->samples().data(), length);
    cvt.buf = converted.bytes.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
        engine::Debug::Log("Audio: cannot convert \"{}\": {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    converted.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    converted.chunk = mixer_->QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk) {
        engine::Debug::Log("Audio: cannot load \"{}\": {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(clip.get(), std::move(converted)).first->second.chunk;
}

bool SdlMixerOutput::PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    if (!clip) return false;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return false;
    const int channel = mixer_->PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        engine::Debug::Log("Audio: all {} voices busy, \"{}\" not played", kChannels, clip->name());
        return false;
    }
    mixer_->Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return true;
}

void SdlMixerOutput::SetPaused(bool paused) {
    if (paused) mixer_->Pause(-1);
    else mixer_->Resume(-1);
}

}  // namespace backend
