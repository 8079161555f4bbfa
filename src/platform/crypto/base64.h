// Standard base64 (RFC 4648, with padding) for the replay files and saved games that travel in
// JSON bodies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crypto {

std::string EncodeBase64(std::string_view bytes);
/// The bytes, or nothing when `text` is not canonical padded base64 (no blanks, no line breaks).
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace crypto
