// Plays sound clips for its object. One-shots mix over whatever is already playing and cut
// nothing off, the same clip included.
#pragma once

#include <memory>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/component_registry.h"

namespace engine {

class SoundSource : public Component {
public:
    static void Reflect(FieldList<SoundSource>& fields);

    /// Plays the clip once at volume() x volumeScale through the scene's audio output. A null
    /// clip, or a scene without audio output, writes one debug-log line and plays nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    float volume() const { return volume_; }
    void SetVolume(float volume) { volume_ = volume; }

private:
    float volume_ = 1.0f;
};

}  // namespace engine
