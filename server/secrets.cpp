/*
 * Wraps OpenSSL's random generator and SHA-256 and converts between bytes and hexadecimal. Strings
 * serve as byte buffers here and may contain zero bytes, so their size counts, not a terminator.
 * OpenSSL failures throw, while bad hexadecimal input is an ordinary empty result.
 */
#include "secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace sploofserver {

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes returns 1 only on success; anything else must not pass the zero-filled buffer off
    // as random.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("the random generator failed");
    return bytes;
}

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // The high half comes first: 0xAF gives "af". The cast keeps the index from going
        // negative.
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    // Two digits make a byte, so an odd length is refused; empty text gives empty bytes.
    if (hex.size() % 2 != 0) return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

std::string RandomFriendCode() {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    const std::string bytes = RandomBytes(8);
    std::string code;
    // The low 5 bits pick one of 32 characters, each equally likely because 32 divides 256. Byte
    // 0x2A gives index 10, the letter A.
    for (const char c : bytes) code += kAlphabet[static_cast<unsigned char>(c) & 31];
    return code;
}

}  // namespace sploofserver
