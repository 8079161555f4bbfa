#include "platform/engine/scenefile/asset_decoder.h"

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/render/sprite.h"

namespace engine {

namespace {
AssetDecoder*& InstalledDecoder() {
    static AssetDecoder* decoder = nullptr;
    return decoder;
}
constexpr const char* kNoDecoder = "no asset decoder is installed (the program links no backend)";
}  // namespace

void AssetDecoder::Install(AssetDecoder* decoder) { InstalledDecoder() = decoder; }

AssetDecoder* AssetDecoder::Installed() { return InstalledDecoder(); }

std::shared_ptr<const Sprite> Sprite::Load(const std::filesystem::path& file, std::string& error) {
    if (AssetDecoder* decoder = AssetDecoder::Installed()) return decoder->DecodeImage(file, error);
    error = kNoDecoder;
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string& error) {
    if (AssetDecoder* decoder = AssetDecoder::Installed()) return decoder->DecodeSound(file, error);
    error = kNoDecoder;
    return nullptr;
}

}  // namespace engine
