#include "platform/engine/audio_clip.h"

#include <algorithm>

#include "platform/engine/asset_cache.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      frequency_(std::max(frequency, 1)),
      channels_(std::max(channels, 1)),
      samples_(std::move(samples)) {}

void FieldTraits<std::shared_ptr<const AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<const AudioClip>& out,
                                                         const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) r.Expected("the path of a WAV file", j);
    const std::filesystem::path file = r.AssetFile(j.get<std::string>());
    std::string error;
    out = AssetCache<AudioClip>::Get(file, error, &AudioClip::Load);
    if (!out) r.Fail("cannot decode the sound file \"" + file.string() + "\": " + error);
}

}  // namespace engine
