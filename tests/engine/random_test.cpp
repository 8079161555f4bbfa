// The seedable random source: float ranges include both ends, int ranges exclude the upper end,
// and a seed fixes the whole sequence.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/engine/core/random.h"

namespace {

using engine::Random;

constexpr int kDraws = 20000;

TEST(RandomTest, SameSeedSameSequence) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::Range(-5.0f, 5.0f));
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
        }
        return values;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

struct FloatRange {
    float min, max;
};

class RandomFloatTest : public ::testing::TestWithParam<FloatRange> {};

TEST_P(RandomFloatTest, StaysWithinBothEndsAndReachesNearEach) {
    const auto [min, max] = GetParam();
    Random::InitState(7);
    float lowest = max, highest = min;
    for (int i = 0; i < kDraws; ++i) {
        const float v = Random::Range(min, max);
        ASSERT_GE(v, min);
        ASSERT_LE(v, max);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    const float nearEnd = (max - min) * 0.001f;
    EXPECT_LE(lowest, min + nearEnd);
    EXPECT_GE(highest, max - nearEnd);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatTest,
                         ::testing::Values(FloatRange{0.0f, 1.0f}, FloatRange{-3.5f, 2.0f}, FloatRange{100.0f, 100.5f}));

TEST(RandomTest, EqualFloatEndsGiveThatValue) {
    EXPECT_EQ(Random::Range(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(Random::Range(-2.5f, -2.5f), -2.5f);
}

struct IntRange {
    int min, max;
    std::set<int> values;  // every value a draw may give
};

class RandomIntTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntTest, GivesEveryValueBelowTheUpperEndAndNoOther) {
    Random::InitState(11);
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) seen.insert(Random::Range(GetParam().min, GetParam().max));
    EXPECT_EQ(seen, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntTest,
                         ::testing::Values(IntRange{0, 3, {0, 1, 2}}, IntRange{-2, 2, {-2, -1, 0, 1}},
                                           IntRange{5, 6, {5}}, IntRange{5, 5, {5}}, IntRange{4, 1, {4}}));

}  // namespace
