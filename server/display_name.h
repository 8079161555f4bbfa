// The rules of a player's display name: 3 to 20 characters of valid UTF-8, no control
// characters, no blank at either end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sploofserver {

/// Nothing when `name` is acceptable, else the reason, for the player.
std::optional<std::string> DisplayNameProblem(std::string_view name);
/// Whether `text` is valid UTF-8 without control characters (any length).
bool IsPlainText(std::string_view text);

}  // namespace sploofserver
