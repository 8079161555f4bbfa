// The seed of a signed-in player's run, derived from the player's public id and the run's
// counter, so that the service counts a replay only for the player who played it, and once:
//   seed = the first 4 bytes, big-endian, of SHA-256("sploof-run-seed\n" + playerId + "\n" + counter)
// with the counter in plain decimal digits. The game and sploof-server both use this one.
#pragma once

#include <cstdint>
#include <string_view>

namespace gameservices {

std::uint32_t DeriveRunSeed(std::string_view playerId, std::uint64_t runCounter);

}  // namespace gameservices
