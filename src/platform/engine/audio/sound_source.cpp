#include "platform/engine/audio/sound_source.h"

#include <algorithm>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SoundSource, "SoundSource")

void SoundSource::Reflect(FieldList<SoundSource>& fields) { fields.Field("volume", &SoundSource::volume_); }

void SoundSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Debug::Log("SoundSource: PlayOneShot without a clip");
        return;
    }
    if (AudioListener::muted()) return;  // the player switched the sound off
    AudioSystem* audio = scene().GetSystem<AudioSystem>();
    if (!audio) {
        Debug::Log("SoundSource: no audio output, \"{}\" not played", clip->name());
        return;
    }
    audio->output().PlayOneShot(clip, std::clamp(volume_ * volumeScale, 0.0f, 1.0f));
}

}  // namespace engine
