// The engine's asset decoder on SDL_image and SDL's WAV loader. Neither needs a window or an
// audio device, so headless runs and tests decode the same way. Installed when this file is
// linked into the program.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/scenefile/asset_decoder.h"

namespace engine {

namespace {

class SdlAssetDecoder final : public AssetDecoder {
public:
    SdlAssetDecoder() { AssetDecoder::Install(this); }
    std::shared_ptr<const Sprite> DecodeImage(const std::filesystem::path& file, std::string& error) override;
    std::shared_ptr<const AudioClip> DecodeSound(const std::filesystem::path& file, std::string& error) override;
};

SdlAssetDecoder installed_decoder;

}  // namespace

std::shared_ptr<const Sprite> SdlAssetDecoder::DecodeImage(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    auto sprite = std::make_shared<const Sprite>(file.filename().string(), rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return sprite;
}

std::shared_ptr<const AudioClip> SdlAssetDecoder::DecodeSound(const std::filesystem::path& file, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
        error = SDL_GetError();
        return nullptr;
    }
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          spec.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    std::vector<Uint8> converted(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(std::int16_t));
    if (samples.empty()) {
        error = "the file holds no samples";
        return nullptr;
    }
    return std::make_shared<const AudioClip>(file.filename().string(), spec.freq, channels, std::move(samples));
}

}  // namespace engine
