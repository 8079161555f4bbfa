// Bytes as text in lower-case hexadecimal, two digits per byte, in order, without separators.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace crypto {

std::string ToHexLower(std::span<const std::uint8_t> bytes);
/// As ToHexLower, appended to `out`.
void AppendHexLower(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace crypto
