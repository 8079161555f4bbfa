// The seed of a signed-in player's run, derived from the player's public id and the run's
// counter, so that a replay counts only for the player who played it:
//   seed = the first 4 bytes, big-endian, of SHA-256("sploof-run-seed\n" + playerId + "\n" + counter)
// with the counter in plain decimal digits. docs/server.md gives worked examples.
#pragma once

#include <cstdint>
#include <string_view>

namespace sploofserver {

std::uint32_t DeriveRunSeed(std::string_view playerId, std::uint64_t runCounter);

}  // namespace sploofserver
