#include "platform/backend/sdl/sdl_data_folder.h"

#include <SDL.h>

namespace backend {

std::filesystem::path DefaultDataFolder(std::string& error) {
    char* path = SDL_GetPrefPath("", "sploof");
    if (!path) {
        error = SDL_GetError();
        return {};
    }
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace backend
