#include "platform/gameservices/net/run_seed.h"

#include <string>

#include "platform/crypto/sha256.h"

namespace gameservices {

std::uint32_t DeriveRunSeed(std::string_view playerId, std::uint64_t runCounter) {
    std::string message = "sploof-run-seed\n";
    message += playerId;
    message += '\n';
    message += std::to_string(runCounter);
    crypto::HashAlgorithm::DigestBytes digest;
    crypto::SHA256::Create()->ComputeHash(message, digest);
    std::uint32_t seed = 0;
    for (int i = 0; i < 4; ++i) seed = seed << 8 | digest[static_cast<std::size_t>(i)];
    return seed;
}

}  // namespace gameservices
