// MD5 (RFC 1321): 16-byte digests, for checksums only (it offers no collision resistance).
#pragma once

#include "platform/crypto/evp_hash_algorithm.h"

#include <memory>

namespace crypto {

class MD5 final : public EvpHashAlgorithm {
public:
    /// A new MD5 digest object; throws std::runtime_error when OpenSSL cannot provide one
    /// (a FIPS-only configuration refuses MD5).
    static std::unique_ptr<HashAlgorithm> Create() {
        return std::unique_ptr<HashAlgorithm>(new MD5());
    }

private:
    MD5() : EvpHashAlgorithm("MD5") {}
};

}  // namespace crypto
