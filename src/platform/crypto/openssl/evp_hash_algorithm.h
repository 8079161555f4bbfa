// A digest computed by OpenSSL's EVP interface, for the algorithm named at construction.
#pragma once

#include "platform/crypto/hash_algorithm.h"

// OpenSSL's own forward declaration of EVP_MD, so that this header does not pull in OpenSSL.
struct evp_md_st;

namespace crypto {

class EvpHashAlgorithm final : public HashAlgorithm {
public:
    /// Fetches the algorithm by its OpenSSL name ("SHA256", "MD5"); throws std::runtime_error
    /// when this OpenSSL does not offer it.
    explicit EvpHashAlgorithm(const char* name);
    ~EvpHashAlgorithm() override;

private:
    std::size_t Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const override;

    const char* name_;
    evp_md_st* md_;
};

}  // namespace crypto
