// Short excerpts of outside text for messages: an error names what it found without quoting a
// whole file back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// `text` itself when it has at most `maxChars` bytes, else its first bytes and "...", cut at
/// a UTF-8 character boundary; control characters (a NUL or a line break, say) are written as
/// \u escapes, so that the excerpt stays on its line and ends where it seems to.
std::string Excerpt(std::string_view text, std::size_t maxChars = 40);

}  // namespace engine
