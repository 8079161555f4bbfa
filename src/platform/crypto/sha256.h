// SHA-256 (FIPS 180-4): 32-byte digests, computed without a heap allocation (the progress record
// is digested at every game over).
#pragma once

#include <memory>

#include "platform/crypto/hash_algorithm.h"

namespace crypto {

class SHA256 final : public HashAlgorithm {
public:
    /// A new SHA-256 digest object.
    static std::unique_ptr<HashAlgorithm> Create() { return std::unique_ptr<HashAlgorithm>(new SHA256()); }

private:
    SHA256() = default;
    std::size_t Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const override;
};

}  // namespace crypto
