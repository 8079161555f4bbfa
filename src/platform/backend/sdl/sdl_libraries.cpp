#include "platform/backend/sdl/sdl_libraries.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace backend {

SdlLibraries::SdlLibraries(Uint32 subsystems) {
    if (SDL_Init(subsystems) != 0) {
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
