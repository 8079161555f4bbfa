#include "platform/engine/audio/null_audio_output.h"

#include <algorithm>

#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"

namespace engine {

NullAudioOutput& NullAudioOutput::Install(Scene& scene) {
    auto output = std::make_unique<NullAudioOutput>();
    NullAudioOutput& ref = *output;
    scene.AddSystem<AudioSystem>(std::move(output));
    return ref;
}

bool NullAudioOutput::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
    if (!clip) return false;
    if (activeVoices() >= kVoices) {
        Debug::Log("Audio: all {} voices busy, \"{}\" not played", kVoices, clip->name());
        return false;
    }
    played_.push_back({clip->name(), Time::FrameCount(), time_, clip->length(), volume});
    return true;
}

void NullAudioOutput::Advance(double seconds) {
    if (paused_ || !(seconds > 0.0)) return;
    time_ += seconds;
    for (PlayedSound& sound : played_) {
        if (!sound.finished()) sound.playedSeconds = std::min(sound.duration, sound.playedSeconds + seconds);
    }
}

int NullAudioOutput::activeVoices() const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(), [](const PlayedSound& s) { return !s.finished(); }));
}

}  // namespace engine
