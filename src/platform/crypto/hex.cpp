#include "platform/crypto/hex.h"

namespace crypto {

std::string ToHexLower(std::span<const std::uint8_t> bytes) {
    std::string text;
    AppendHexLower(bytes, text);
    return text;
}

void AppendHexLower(std::span<const std::uint8_t> bytes, std::string& out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

}  // namespace crypto
