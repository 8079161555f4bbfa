// The game's counters are 32-bit and may come from a hand-edited record: one more than the
// largest value wraps round to the smallest instead of overflowing.
#pragma once

#include <cstdint>

namespace SploofGame {

inline int WrappingIncrement(int counter) {
    return static_cast<int>(static_cast<std::uint32_t>(counter) + 1u);
}

}  // namespace SploofGame
