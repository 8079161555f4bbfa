// Random secrets and their digests: session tokens, player ids and friend codes come from
// OpenSSL's random generator; the server keeps only SHA-256 digests of tokens and device secrets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sploofserver {

/// `count` random bytes from OpenSSL's generator; throws when it cannot deliver.
std::string RandomBytes(std::size_t count);
/// The 32-byte SHA-256 digest of `bytes`.
std::string Sha256(std::string_view bytes);
std::string ToHex(std::string_view bytes);
/// The bytes of lower- or upper-case hexadecimal text, or nothing when it is not hexadecimal.
std::optional<std::string> FromHex(std::string_view hex);
/// A short code to tell a friend: 8 characters of Crockford's base32 (no I, L, O, U).
std::string RandomFriendCode();

}  // namespace sploofserver
