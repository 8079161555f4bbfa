#include "platform/backend/sdl/sdl_mixer_library.h"

#include <SDL_loadso.h>

#include <cstdlib>
#include <type_traits>

namespace backend {
namespace {
#if defined(_WIN32)
constexpr const char* kDefaultFile = "SDL2_mixer.dll";
#elif defined(__APPLE__)
constexpr const char* kDefaultFile = "libSDL2_mixer-2.0.0.dylib";
#elif defined(__ANDROID__)
constexpr const char* kDefaultFile = "libSDL2_mixer.so";
#else
constexpr const char* kDefaultFile = "libSDL2_mixer-2.0.so.0";
#endif
}  // namespace

std::string SdlMixerLibrary::FileName() {
    const char* chosen = std::getenv("SPLOOF_MIXER_LIBRARY");
    return chosen && *chosen ? chosen : kDefaultFile;
}

std::unique_ptr<SdlMixerLibrary> SdlMixerLibrary::Load(const std::string& file, std::string& error) {
    void* handle = SDL_LoadObject(file.c_str());
    if (!handle) {
        error = "cannot load SDL_mixer: " + std::string(SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlMixerLibrary> library(new SdlMixerLibrary);
    bool complete = true;
    const auto find = [&](auto& function, const char* name) {
        if (!complete) return;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(handle, name));
        if (!function) {
            error = "cannot use SDL_mixer from " + file + ": " + SDL_GetError();
            complete = false;
        }
    };
    find(library->OpenAudio, "Mix_OpenAudio");
    find(library->CloseAudio, "Mix_CloseAudio");
    find(library->AllocateChannels, "Mix_AllocateChannels");
    find(library->QuerySpec, "Mix_QuerySpec");
    find(library->QuickLoad_RAW, "Mix_QuickLoad_RAW");
    find(library->FreeChunk, "Mix_FreeChunk");
    find(library->PlayChannel, "Mix_PlayChannel");
    find(library->HaltChannel, "Mix_HaltChannel");
    find(library->Volume, "Mix_Volume");
    find(library->Pause, "Mix_Pause");
    find(library->Resume, "Mix_Resume");
    if (!complete) {
        SDL_UnloadObject(handle);
        return nullptr;
    }
    return library;
}

}  // namespace backend
