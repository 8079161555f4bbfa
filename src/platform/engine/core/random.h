// The one seedable source of random numbers. Sequences are fully determined by the seed on
// every build and processor (the generator and both conversions are our own).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// One sequence of random numbers with the conversions below.
class RandomStream {
public:
    explicit RandomStream(std::uint32_t seed) : generator_(seed) {}
    void Seed(std::uint32_t seed) { generator_.seed(seed); }
    /// Uniform in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform in [min, max), the upper end excluded; min when max <= min.
    int Range(int min, int max);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 generator_;
};

class Random {
public:
    /// Seeds the game's sequence and, from the same seed, the presentation sequence.
    static void InitState(std::uint32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max), the upper end excluded; min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1], both ends included.
    static float Value() { return Range(0.0f, 1.0f); }

    /// A sequence apart from the game's, for looks only (effects, colours), so that whether
    /// they run or not never changes what the game draws.
    static RandomStream& Presentation();

private:
    static RandomStream& Game();
};

}  // namespace engine
