// SDL_mixer in the browser: linked into the program (a page loads no libraries at run time), so
// "loading" it finds its functions at once; the file name is only a label.
#include <SDL_mixer.h>

#include "platform/backend/sdl/sdl_mixer_library.h"

namespace backend {

std::string SdlMixerLibrary::FileName() { return "SDL_mixer (linked)"; }

std::unique_ptr<SdlMixerLibrary> SdlMixerLibrary::Load(const std::string&, std::string&) {
    std::unique_ptr<SdlMixerLibrary> library(new SdlMixerLibrary);
    library->OpenAudio = &::Mix_OpenAudio;
    library->CloseAudio = &::Mix_CloseAudio;
    library->AllocateChannels = &::Mix_AllocateChannels;
    library->QuerySpec = &::Mix_QuerySpec;
    library->QuickLoad_RAW = &::Mix_QuickLoad_RAW;
    library->FreeChunk = &::Mix_FreeChunk;
    library->PlayChannel = &::Mix_PlayChannel;
    library->HaltChannel = &::Mix_HaltChannel;
    library->Volume = &::Mix_Volume;
    library->Pause = &::Mix_Pause;
    library->Resume = &::Mix_Resume;
    return library;
}

}  // namespace backend
