#include "platform/backend/sdl/sdl_libraries.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <optional>

namespace backend {
namespace {
/// SDL's video subsystem opens X's input method, which reads the locale's table of compose
/// sequences (thousands of lines: about a third of SDL's start-up under X). The game takes no
/// text input, so an empty table is read instead; XCOMPOSEFILE is put back right after, and
/// programs the game starts later (a browser for a link) see the environment as it was.
int InitWithoutComposeTable(Uint32 subsystems) {
#if defined(__linux__) && !defined(__ANDROID__)
    if ((subsystems & SDL_INIT_VIDEO) != 0) {
        const char* set = std::getenv("XCOMPOSEFILE");
        const std::optional<std::string> previous = set ? std::optional<std::string>(set) : std::nullopt;
        setenv("XCOMPOSEFILE", "/dev/null", 1);
        const int result = SDL_Init(subsystems);
        if (previous) setenv("XCOMPOSEFILE", previous->c_str(), 1);
        else unsetenv("XCOMPOSEFILE");
        return result;
    }
#endif
    return SDL_Init(subsystems);
}
}  // namespace

SdlLibraries::SdlLibraries(Uint32 subsystems) {
    if (InitWithoutComposeTable(subsystems) != 0) {
        error_ = std::string("cannot start SDL: ") + SDL_GetError();
        return;
    }
    sdl_ = true;
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    ttf_ = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error_ = std::string("cannot start SDL_image: ") + IMG_GetError();
        return;
    }
    image_ = true;
}

SdlLibraries::~SdlLibraries() {
    if (image_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (sdl_) SDL_Quit();
}

}  // namespace backend
