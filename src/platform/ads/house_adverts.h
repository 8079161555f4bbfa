// The adverts that the local ads client shows: the game's own cards, shipped with it, each a
// coloured card with a line of text (inviting the player to another course, for one).
#pragma once

#include <span>
#include <string_view>

#include "platform/engine/core/math.h"

namespace ads {

struct HouseAdvert {
    std::string_view headline;
    std::string_view line;
    engine::Color color;
};

/// In the order they are shown, round and round.
std::span<const HouseAdvert> HouseAdverts();

}  // namespace ads
