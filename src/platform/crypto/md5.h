// MD5 (RFC 1321): 16-byte digests, for checksums only (it offers no collision resistance).
#pragma once

#include <memory>

#include "platform/crypto/hash_algorithm.h"

namespace crypto {

class MD5 {
public:
    /// A new MD5 digest object; throws std::runtime_error when the library cannot provide one
    /// (OpenSSL in a FIPS-only configuration refuses MD5).
    static std::unique_ptr<HashAlgorithm> Create();
    MD5() = delete;
};

}  // namespace crypto
