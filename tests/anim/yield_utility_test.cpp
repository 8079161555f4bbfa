// The shared wait objects: one per duration, and waits that resume where the frame order says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/yield_utility.h"
#include "engine/frame_probe.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"

namespace {

using engine::Task;

constexpr double k60Fps = 1.0 / 60.0;

class Host : public engine::Component {};

TEST(YieldUtilityTest, KeepsOneWaitPerDuration) {
    const engine::WaitForSeconds& second = YieldUtility::GetWaitForSeconds(1.0f);
    EXPECT_EQ(&YieldUtility::GetWaitForSeconds(1.0f), &second);
    EXPECT_NE(&YieldUtility::GetWaitForSeconds(0.5f), &second);
    EXPECT_EQ(YieldUtility::GetWaitForSeconds(0.5f).seconds(), 0.5f);
    EXPECT_EQ(second.seconds(), 1.0f);
    for (int i = 1; i <= 300; ++i) YieldUtility::GetWaitForSeconds(1.0f + static_cast<float>(i) / 1000.0f);
    EXPECT_EQ(&YieldUtility::GetWaitForSeconds(1.0f), &second) << "the cache moved a wait that tasks may hold";
}

Task WaitOnce(float seconds, std::int64_t* resumedAt) {
    co_await YieldUtility::GetWaitForSeconds(seconds);
    *resumedAt = engine::Time::FrameCount();
}

struct WaitCase {
    float seconds;
    std::int64_t frames;
};

class WaitForSecondsTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitForSecondsTest, ResumesOnTheFrameThatReachesTheDuration) {
    engine::Scene scene;
    Host& host = scene.CreateObject("Waiter").AddComponent<Host>();
    for (int i = 0; i < 5; ++i) scene.Frame(k60Fps);
    std::int64_t resumedAt = 0;
    host.StartCoroutine(WaitOnce(GetParam().seconds, &resumedAt));
    while (resumedAt == 0 && scene.clock().frameCount() < 500) scene.Frame(k60Fps);
    EXPECT_EQ(resumedAt, 5 + GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Durations, WaitForSecondsTest,
                         ::testing::Values(WaitCase{0.05f, 3}, WaitCase{0.5f, 30}, WaitCase{1.0f, 60},
                                           WaitCase{2.0f, 120}));

Task WaitHalfSecondsForever(std::vector<std::int64_t>* resumedAt) {
    for (;;) {
        co_await YieldUtility::GetWaitForSeconds(0.5f);
        resumedAt->push_back(engine::Time::FrameCount());
    }
}

TEST(YieldUtilityTest, OneWaitServesTasksThatBeganAtDifferentFrames) {
    engine::Scene scene;
    Host& host = scene.CreateObject("Waiter").AddComponent<Host>();
    std::vector<std::int64_t> early, late;
    scene.Frame(k60Fps);
    host.StartCoroutine(WaitHalfSecondsForever(&early));
    for (int i = 0; i < 10; ++i) scene.Frame(k60Fps);
    host.StartCoroutine(WaitHalfSecondsForever(&late));
    while (scene.clock().frameCount() < 100) scene.Frame(k60Fps);
    EXPECT_EQ(early, (std::vector<std::int64_t>{31, 61, 91}));
    EXPECT_EQ(late, (std::vector<std::int64_t>{41, 71}));
}

Task WaitEndOfFrameThenPhysicsStep() {
    co_await YieldUtility::EndOfFrame();
    engine::Debug::Log("after end of frame {}", engine::Time::FrameCount());
    co_await YieldUtility::FixedUpdate();
    engine::Debug::Log("after physics step {}", engine::Time::FrameCount());
}

TEST(YieldUtilityTest, SharedEndOfFrameAndPhysicsStepWaitsResumeAtTheirPoints) {
    engine::Scene scene;
    scene.AddSystem<engine::testing::FrameProbe>();
    Host& host = scene.CreateObject("Waiter").AddComponent<Host>();
    host.StartCoroutine(WaitEndOfFrameThenPhysicsStep());
    engine::Debug::StartCapture();
    scene.Frame(0.02);
    scene.Frame(0.02);
    const std::vector<std::string> log = engine::Debug::Captured();
    engine::Debug::StopCapture();
    EXPECT_EQ(log, (std::vector<std::string>{"FixedStep frame 1", "BeginFrame frame 1", "Render frame 1",
                                             "after end of frame 1", "EndFrame frame 1", "FixedStep frame 2",
                                             "after physics step 2", "BeginFrame frame 2", "Render frame 2",
                                             "EndFrame frame 2"}));
}

}  // namespace
