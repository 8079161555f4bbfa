#include "platform/engine/audio/audio_clip.h"

#include <algorithm>

#include "platform/engine/scenefile/asset_cache.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      frequency_(std::max(frequency, 1)),
      channels_(std::max(channels, 1)),
      samples_(std::move(samples)) {}

void FieldTraits<std::shared_ptr<const AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<const AudioClip>& out,
                                                         const FieldReader& r) {
    ReadAssetField(j, out, r, "the path of a WAV file", "sound file");
}

}  // namespace engine
