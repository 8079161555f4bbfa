// A sound clip decoded from a WAV file: 16-bit samples, interleaved by channel. Scene fields
// name clips by their path under the asset folder: "addpoint": "sounds/point.wav".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scenefile/field_traits.h"

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);

    /// Decodes a WAV file; nullptr with `error` set when it cannot be read or decoded.
    static std::shared_ptr<const AudioClip> Load(const std::filesystem::path& file, std::string& error);

    /// The file name without its folder ("point.wav").
    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    std::int64_t frameCount() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    /// Seconds.
    double length() const { return static_cast<double>(frameCount()) / frequency_; }

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

/// A clip field: the WAV file's path under the asset folder; a missing or undecodable file stops
/// the load. null leaves the field empty.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const AudioClip>& out, const FieldReader& r);
};

}  // namespace engine
