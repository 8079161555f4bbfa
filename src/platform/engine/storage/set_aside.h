// Setting a damaged data file aside and putting a good one in its place, as one step as far as
// a crash can tell: until the good file has replaced it, the original stays where it was (and
// a second start would find it and do the same again).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Keeps the original `file` as `damaged` (replacing an older one) and replaces `file` by
/// `bytes` atomically. Returns an empty text on success, else what failed; when the original
/// could not be kept as `damaged`, `file` is left exactly as it was. Never throws.
std::string SetAsideAndReplace(const std::filesystem::path& file, const std::filesystem::path& damaged,
                               std::string_view bytes);

}  // namespace engine
