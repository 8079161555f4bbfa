#include "app/asset_folder.h"

#include <system_error>

namespace app {
namespace {
std::filesystem::path Expected() {
#if defined(__EMSCRIPTEN__)
    // In the browser, the page's preloaded files (src/platform/backend/web/web_program.cmake).
    // The Node.js program runs on the machine's own files, which have no /assets: there, the
    // source tree's, which the native build's link also leads to, so both name courses alike.
    std::error_code error;
    if (std::filesystem::is_directory("/assets", error)) return "/assets";
    return SPLOOF_ASSET_DIR;
#else
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path() / SPLOOF_ASSETS_FROM_PROGRAM).lexically_normal();
#endif
}
}  // namespace

std::filesystem::path AssetFolder() {
    const std::filesystem::path folder = Expected();
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path{};
}

std::string AssetFolderHint() {
    const std::filesystem::path folder = Expected();
    return folder.empty() ? std::string("the program's own path is unknown") : "looked in " + folder.string();
}

}  // namespace app
