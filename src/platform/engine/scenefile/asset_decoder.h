// Decodes asset files into the engine's image and sound data. The engine reads files but does
// not know their formats: a backend implements this and installs it (the SDL backend installs
// its decoder as soon as it is linked into the program).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class Sprite;

class AssetDecoder {
public:
    virtual ~AssetDecoder() = default;

    /// A decoded picture, or nullptr with `error` set when the file cannot be read or decoded.
    virtual std::shared_ptr<const Sprite> DecodeImage(const std::filesystem::path& file, std::string& error) = 0;
    /// A decoded sound, or nullptr with `error` set when the file cannot be read or decoded.
    virtual std::shared_ptr<const AudioClip> DecodeSound(const std::filesystem::path& file, std::string& error) = 0;

    /// The decoder used from now on; it must outlive its use.
    static void Install(AssetDecoder* decoder);
    /// The installed decoder, or nullptr.
    static AssetDecoder* Installed();
};

}  // namespace engine
