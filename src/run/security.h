// Digests as text: a digest algorithm's output for a text in lower-case hexadecimal, and the
// check of such a text against a stored one. The caller owns the digest object.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/hash_algorithm.h"

class Security {
public:
    /// The digest of the UTF-8 bytes of `input`, two lower-case hexadecimal digits per byte.
    static std::string GetHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input);
    /// As GetHash, into `out` (its old content replaced, its storage kept).
    static void GetHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input, std::string& out);
    /// True when GetHash(input) equals `hash`, ignoring the case of ASCII letters.
    static bool VerifyHash(const crypto::HashAlgorithm& hashAlgorithm, std::string_view input, std::string_view hash);
};
