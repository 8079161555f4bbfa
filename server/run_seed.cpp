/*
 * Hashes a player id and a run counter into a repeatable 32-bit seed.
 */
#include "run_seed.h"

#include <string>

#include "secrets.h"

namespace sploofserver {

std::uint32_t DeriveRunSeed(std::string_view playerId, std::uint64_t runCounter) {
    std::string message = "sploof-run-seed\n";
    message += playerId;
    message += '\n';
    message += std::to_string(runCounter);
    const std::string digest = Sha256(message);
    std::uint32_t seed = 0;
    // Digest bytes 01 02 03 04 give 0x01020304; the cast prevents sign extension.
    for (int i = 0; i < 4; ++i) seed = seed << 8 | static_cast<unsigned char>(digest[i]);
    return seed;
}

}  // namespace sploofserver
