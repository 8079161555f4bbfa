// SHA-256 over libmd (the digests of BSD's libc, without OpenSSL's weight).
#include "platform/crypto/sha256.h"

#include <sha2.h>

namespace crypto {

std::size_t SHA256::Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const {
    static_assert(kMaxDigestBytes >= SHA256_DIGEST_LENGTH);
    SHA2_CTX context;
    SHA256Init(&context);
    SHA256Update(&context, bytes.data(), bytes.size());
    SHA256Final(digest.data(), &context);
    return SHA256_DIGEST_LENGTH;
}

}  // namespace crypto
