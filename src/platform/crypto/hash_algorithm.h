// A message digest object: one call computes the whole digest of a byte sequence. Concrete
// algorithms are made by their static Create(); the caller owns the object it gets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace crypto {

class HashAlgorithm {
public:
    /// Room for the digest of any algorithm.
    static constexpr std::size_t kMaxDigestBytes = 64;
    using DigestBytes = std::array<std::uint8_t, kMaxDigestBytes>;

    HashAlgorithm() = default;
    HashAlgorithm(const HashAlgorithm&) = delete;
    HashAlgorithm& operator=(const HashAlgorithm&) = delete;
    virtual ~HashAlgorithm() = default;

    /// The digest of `bytes`. Throws std::runtime_error when the underlying library fails.
    std::vector<std::uint8_t> ComputeHash(std::span<const std::uint8_t> bytes) const {
        DigestBytes digest;
        return {digest.begin(), digest.begin() + static_cast<std::ptrdiff_t>(Digest(bytes, digest))};
    }

    /// The digest of the bytes of `text` as they are (UTF-8 for the game's texts).
    std::vector<std::uint8_t> ComputeHash(std::string_view text) const { return ComputeHash(AsBytes(text)); }

    /// As ComputeHash, into `digest`, without a vector: the digest is the first bytes of
    /// `digest`, as many as the returned count.
    std::size_t ComputeHash(std::string_view text, DigestBytes& digest) const { return Digest(AsBytes(text), digest); }

private:
    static std::span<const std::uint8_t> AsBytes(std::string_view text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }

    /// Writes the digest of `bytes` into the first bytes of `digest`; returns how many.
    virtual std::size_t Digest(std::span<const std::uint8_t> bytes, DigestBytes& digest) const = 0;
};

}  // namespace crypto
