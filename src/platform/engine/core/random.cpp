#include "platform/engine/core/random.h"

namespace engine {
namespace {
constexpr std::uint32_t kDefaultSeed = 5489u;
// Keeps the presentation sequence apart from the game's under the same seed.
constexpr std::uint32_t kPresentationSalt = 0x9e3779b9u;
}  // namespace

RandomStream& Random::Game() {
    static RandomStream stream(kDefaultSeed);
    return stream;
}

RandomStream& Random::Presentation() {
    static RandomStream stream(kDefaultSeed ^ kPresentationSalt);
    return stream;
}

void Random::InitState(std::uint32_t seed) {
    Game().Seed(seed);
    Presentation().Seed(seed ^ kPresentationSalt);
}

float Random::Range(float min, float max) { return Game().Range(min, max); }

int Random::Range(int min, int max) { return Game().Range(min, max); }

float RandomStream::Range(float min, float max) {
    const double unit = static_cast<double>(generator_()) / 4294967295.0;  // [0, 1] inclusive
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t draw = (static_cast<std::uint64_t>(generator_()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(draw));
}

}  // namespace engine
