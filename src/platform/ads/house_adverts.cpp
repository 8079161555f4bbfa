#include "platform/ads/house_adverts.h"

#include <array>

namespace ads {

std::span<const HouseAdvert> HouseAdverts() {
    static const std::array<HouseAdvert, 3> adverts{{
        {"Calm", "Try the Calm course: a slower wave, time to aim.", {0.36f, 0.72f, 0.64f, 1.0f}},
        {"Rush", "Too easy? The Rush course does not wait for you.", {0.96f, 0.55f, 0.26f, 1.0f}},
        {"Sploof", "Beat your best: the leaderboard remembers.", {0.55f, 0.45f, 0.85f, 1.0f}},
    }};
    return adverts;
}

}  // namespace ads
