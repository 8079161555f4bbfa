// SHA-256 (FIPS 180-4): 32-byte digests.
#pragma once

#include "platform/crypto/evp_hash_algorithm.h"

#include <memory>

namespace crypto {

class SHA256 final : public EvpHashAlgorithm {
public:
    /// A new SHA-256 digest object; throws std::runtime_error when OpenSSL cannot provide one.
    static std::unique_ptr<HashAlgorithm> Create() {
        return std::unique_ptr<HashAlgorithm>(new SHA256());
    }

private:
    SHA256() : EvpHashAlgorithm("SHA256") {}
};

}  // namespace crypto
