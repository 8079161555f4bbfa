// The player's files in the browser: /data, the folder the page keeps in IndexedDB (mounted and
// read back before the program starts, written back after each file written; see page/).
#include <system_error>

#include "platform/backend/sdl/sdl_data_folder.h"

namespace backend {

std::filesystem::path DefaultDataFolder(std::string& error) {
    const std::filesystem::path folder = "/data";
    std::error_code failure;
    if (std::filesystem::is_directory(folder, failure)) return folder;
    error = "the page made no " + folder.string() + " folder";
    return {};
}

}  // namespace backend
