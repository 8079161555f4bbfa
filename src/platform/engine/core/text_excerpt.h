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

/// How much of an argument or a path a message quotes: enough to tell it, never a page.
inline constexpr std::size_t kMaxQuotedChars = 200;

/// `text` in single quotes for a message about an argument or a path: its Excerpt of at most
/// kMaxQuotedChars bytes, so that a message stays a line however long the value.
std::string Quoted(std::string_view text);

/// `reason`, a library's error text, for a message that quotes `value` already: from where the
/// reason repeats the value (its first 32 bytes are enough to tell) it reads "it"; then its
/// Excerpt of at most kMaxQuotedChars bytes.
std::string ReasonWithout(std::string_view reason, std::string_view value);

}  // namespace engine
