// SDL_mixer, loaded when the window first needs sound rather than when the program starts: the
// library brings its codecs' chain of libraries (synthesiser, trackers, Vorbis, FLAC, MP3,
// Opus, ...) that a headless run never uses and a window's first frame need not wait for.
// Without the library the game runs silent (the caller says why). Once loaded it stays loaded
// for the rest of the process: the codecs' libraries keep what their start-up made, and
// unloading them would leave it behind unreachable.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>

namespace backend {

class SdlMixerLibrary {
public:
    /// The library's file: SPLOOF_MIXER_LIBRARY from the environment when set, else the
    /// platform's usual name for SDL_mixer 2.
    static std::string FileName();
    /// Loads the library and finds every function the game calls; null with `error` set when
    /// the file cannot be loaded or lacks one of them.
    static std::unique_ptr<SdlMixerLibrary> Load(const std::string& file, std::string& error);
    SdlMixerLibrary(const SdlMixerLibrary&) = delete;
    SdlMixerLibrary& operator=(const SdlMixerLibrary&) = delete;

    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;

private:
    SdlMixerLibrary() = default;
};

}  // namespace backend
