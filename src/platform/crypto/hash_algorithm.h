// A message digest object: one call computes the whole digest of a byte sequence. Concrete
// algorithms are made by their static Create(); the caller owns the object it gets.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace crypto {

class HashAlgorithm {
public:
    HashAlgorithm() = default;
    HashAlgorithm(const HashAlgorithm&) = delete;
    HashAlgorithm& operator=(const HashAlgorithm&) = delete;
    virtual ~HashAlgorithm() = default;

    /// The digest of `bytes`. Throws std::runtime_error when the underlying library fails.
    std::vector<std::uint8_t> ComputeHash(std::span<const std::uint8_t> bytes) const {
        return Digest(bytes);
    }

    /// The digest of the bytes of `text` as they are (UTF-8 for the game's texts).
    std::vector<std::uint8_t> ComputeHash(std::string_view text) const {
        return Digest({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

private:
    virtual std::vector<std::uint8_t> Digest(std::span<const std::uint8_t> bytes) const = 0;
};

}  // namespace crypto
