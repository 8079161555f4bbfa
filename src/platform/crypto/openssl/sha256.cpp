#include "platform/crypto/sha256.h"

// OpenSSL 3 deprecates its SHA-256 context in favour of EVP, whose every digest makes a provider
// context on the heap; this one lives on the stack.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <stdexcept>

namespace crypto {

std::size_t SHA256::Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const {
    static_assert(kMaxDigestBytes >= SHA256_DIGEST_LENGTH);
    SHA256_CTX context;
    if (SHA256_Init(&context) != 1 || SHA256_Update(&context, bytes.data(), bytes.size()) != 1 ||
        SHA256_Final(digest.data(), &context) != 1) {
        throw std::runtime_error("crypto: SHA256 digest failed");
    }
    return SHA256_DIGEST_LENGTH;
}

}  // namespace crypto
