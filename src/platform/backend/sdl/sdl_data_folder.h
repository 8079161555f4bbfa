// Where the player's files live by default: SDL's per-user folder for the game
// (~/.local/share/sploof/ on Linux), created when missing.
#pragma once

#include <filesystem>
#include <string>

namespace backend {

/// Empty with `error` set when the system offers no such folder.
std::filesystem::path DefaultDataFolder(std::string& error);

}  // namespace backend
