// The one seedable source of random numbers. Sequences are fully determined by the seed on
// every build and processor (the generator and both conversions are our own).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max), the upper end excluded; min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1], both ends included.
    static float Value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937& Generator();
};

}  // namespace engine
