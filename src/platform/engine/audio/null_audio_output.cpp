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
    const auto voice = std::find_if(voiceEnds_.begin(), voiceEnds_.end(), [this](double end) { return end <= time_; });
    if (voice == voiceEnds_.end()) {
        Debug::Log("Audio: all {} voices busy, \"{}\" not played", kVoices, clip->name());
        return false;
    }
    *voice = time_ + clip->length();
    ++playCount_;
    auto count = std::find_if(clipCounts_.begin(), clipCounts_.end(), [&](const auto& c) { return c.first == clip->name(); });
    if (count == clipCounts_.end()) {
        clipCounts_.emplace_back(SpareName(), 1).first.assign(clip->name());
    } else {
        ++count->second;
    }
    if (played_.size() < kKeptSounds) {
        played_.emplace_back().clip = SpareName();
    } else {
        // The oldest entry moves to the back and is written over, its string storage reused.
        std::rotate(played_.begin(), played_.begin() + 1, played_.end());
    }
    PlayedSound& sound = played_.back();
    sound.clip.assign(clip->name());
    sound.startFrame = Time::FrameCount();
    sound.startTime = time_;
    sound.duration = clip->length();
    sound.volume = volume;
    sound.playedSeconds = 0.0;
    return true;
}

void NullAudioOutput::Advance(double seconds) {
    if (paused_ || !(seconds > 0.0)) return;
    time_ += seconds;
    for (PlayedSound& sound : played_) {
        if (!sound.finished()) sound.playedSeconds = std::min(sound.duration, sound.playedSeconds + seconds);
    }
}

std::int64_t NullAudioOutput::PlayCount(std::string_view clip) const {
    const auto count = std::find_if(clipCounts_.begin(), clipCounts_.end(), [&](const auto& c) { return c.first == clip; });
    return count == clipCounts_.end() ? 0 : count->second;
}

int NullAudioOutput::activeVoices() const {
    return static_cast<int>(std::count_if(voiceEnds_.begin(), voiceEnds_.end(), [this](double end) { return end > time_; }));
}

std::string NullAudioOutput::SpareName() {
    if (spareNames_.empty()) return {};
    std::string name = std::move(spareNames_.back());
    spareNames_.pop_back();
    return name;
}

}  // namespace engine
