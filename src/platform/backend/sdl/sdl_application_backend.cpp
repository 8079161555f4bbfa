#include "platform/backend/sdl/sdl_application_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

#include "platform/engine/core/debug_log.h"

namespace backend {
namespace {
bool OpenerAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (std::filesystem::path(folder) / "xdg-open").string();
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return true;
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
#else
    return true;
#endif
}
}  // namespace

bool SdlApplicationBackend::OpenURL(const std::string& url) {
    if (!OpenerAvailable()) {
        engine::Debug::Log("Application.OpenURL: no xdg-open to open \"{}\"", url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Debug::Log("Application.OpenURL: cannot open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace backend
