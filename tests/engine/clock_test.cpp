// The scene's clock: the game's frame time is capped at a third of a second, and physics steps
// land exactly on the step boundaries that the frames' sum of time reaches.
#include <gtest/gtest.h>

#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_system.h"
#include "platform/engine/core/time.h"

namespace {

class StepCounter : public engine::SceneSystem {
public:
    void FixedStep(engine::Scene&) override { ++steps; }
    int steps = 0;
};

TEST(ClockTest, LongFrameAdvancesGameTimeByAThirdOfASecond) {
    engine::Scene scene;
    auto& counter = scene.AddSystem<StepCounter>();
    scene.Frame(5.0);
    EXPECT_DOUBLE_EQ(scene.clock().deltaTime(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(scene.clock().unscaledDeltaTime(), 5.0);
    EXPECT_DOUBLE_EQ(scene.clock().time(), 1.0 / 3.0);
    EXPECT_EQ(counter.steps, 16) << "0.02 s steps in a third of a second";
    scene.Frame(0.25);
    EXPECT_DOUBLE_EQ(scene.clock().deltaTime(), 0.25) << "a shorter frame is not capped";
}

TEST(ClockTest, AFrameTakesAtMost64StepsAndDropsTheRestOfItsBacklog) {
    engine::Scene scene;
    scene.clock().setFixedStep(1.0 / 1024.0);  // a quarter of a second would need 256 steps
    auto& counter = scene.AddSystem<StepCounter>();
    scene.Frame(0.25);
    EXPECT_EQ(counter.steps, engine::Clock::kMaxFixedStepsPerFrame);
    EXPECT_DOUBLE_EQ(scene.clock().fixedTime(), 0.25) << "the backlog is dropped, not carried";
    scene.Frame(1.0 / 64.0);
    EXPECT_EQ(counter.steps, engine::Clock::kMaxFixedStepsPerFrame + 16) << "the next frame takes its own steps only";
}

struct Stepping {
    double frame;
    double step;
    int frames;
    int steps;
};

class FixedStepTest : public ::testing::TestWithParam<Stepping> {};

TEST_P(FixedStepTest, StepsReachWhatTheFramesAddUpTo) {
    engine::Scene scene;
    scene.clock().setFixedStep(GetParam().step);
    auto& counter = scene.AddSystem<StepCounter>();
    for (int i = 0; i < GetParam().frames; ++i) scene.Frame(GetParam().frame);
    EXPECT_EQ(counter.steps, GetParam().steps);
}

// Each sum of frames below lands on a step boundary that rounding puts a hair above or below
// the frames' total; the last case stays short of its boundary by a microsecond.
INSTANTIATE_TEST_SUITE_P(Boundaries, FixedStepTest,
                         ::testing::Values(Stepping{0.1, 0.02, 10, 50}, Stepping{0.3, 0.1, 1, 3},
                                           Stepping{0.03, 0.01, 10, 30}, Stepping{0.01, 0.02, 10, 5},
                                           Stepping{0.02, 0.02, 50, 50}, Stepping{0.02 - 1e-6, 0.02, 1, 0}));

}  // namespace
