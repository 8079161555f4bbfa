// Keeps SDL (with the given subsystems), SDL_ttf and SDL_image initialised for its lifetime.
#pragma once

#include <SDL.h>

#include <string>

namespace backend {

class SdlLibraries {
public:
    /// `error` is set when something could not be initialised; ok() tells.
    explicit SdlLibraries(Uint32 subsystems);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool sdl_ = false;
    bool ttf_ = false;
    bool image_ = false;
};

}  // namespace backend
