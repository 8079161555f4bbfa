// Frame tasks: stopping them (by handle, by their owner's object going inactive or away), the
// handle of a finished task, starting over, errors inside a step, and tasks started mid-walk.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame_probe.h"
#include "platform/engine/core/address_sanitizer.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"

namespace {

using engine::Debug;
using engine::NextFrame;
using engine::Task;
using Lines = std::vector<std::string>;

constexpr double kFrame = 0.02;

class Host : public engine::Component {};

Task CountFrames(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

Task CountOneFrame(int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
}

Task ThrowAtStep(int* steps, int failingStep) {
    for (;;) {
        if (++*steps == failingStep) throw std::runtime_error("boom");
        co_await NextFrame{};
    }
}

void RunFrames(engine::Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
}

enum class StopBy { Handle, Deactivate, DeactivateParent, Destroy, DestroyParent };

struct StopCase {
    const char* name;
    StopBy by;
    int steps;  // steps made by the end: destroys wait for the end of the next frame
};

class TaskStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(TaskStopTest, StopsOnlyTheOwnersTask) {
    engine::Scene scene;
    engine::SceneObject& parent = scene.CreateObject("Parent");
    engine::SceneObject& owner = scene.CreateObject("Owner", &parent);
    Host& host = owner.AddComponent<Host>();
    Host& bystander = scene.CreateObject("Bystander").AddComponent<Host>();
    int steps = 0, otherSteps = 0;
    const engine::TaskHandle handle = host.StartCoroutine(CountFrames(&steps));
    const engine::TaskHandle other = bystander.StartCoroutine(CountFrames(&otherSteps));
    RunFrames(scene, 2);
    ASSERT_EQ(steps, 3);

    switch (GetParam().by) {
        case StopBy::Handle: handle.Stop(); break;
        case StopBy::Deactivate: owner.SetActive(false); break;
        case StopBy::DeactivateParent: parent.SetActive(false); break;
        case StopBy::Destroy: scene.Destroy(owner); break;
        case StopBy::DestroyParent: scene.Destroy(parent); break;
    }
    RunFrames(scene, 3);

    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    EXPECT_EQ(otherSteps, 6);
    EXPECT_EQ(scene.tasks().liveCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, TaskStopTest,
                         ::testing::Values(StopCase{"Handle", StopBy::Handle, 3},
                                           StopCase{"Deactivate", StopBy::Deactivate, 3},
                                           StopCase{"DeactivateParent", StopBy::DeactivateParent, 3},
                                           StopCase{"Destroy", StopBy::Destroy, 4},
                                           StopCase{"DestroyParent", StopBy::DestroyParent, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TaskHandleTest, StoppingAFinishedTaskLeavesTheTaskInItsSlotAlone) {
    engine::Scene scene;
    Host& host = scene.CreateObject("Owner").AddComponent<Host>();
    int finishedSteps = 0, steps = 0;
    const engine::TaskHandle finished = host.StartCoroutine(CountOneFrame(&finishedSteps));
    RunFrames(scene, 1);
    ASSERT_EQ(finishedSteps, 2);
    ASSERT_FALSE(finished.IsRunning());

    const engine::TaskHandle running = host.StartCoroutine(CountFrames(&steps));  // reuses the slot
    finished.Stop();
    finished.Stop();
    RunFrames(scene, 2);

    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(engine::TaskHandle().IsRunning());
    engine::TaskHandle().Stop();
}

TEST(TaskHandleTest, StartingOverIsNotSupportedAndLeavesTheTaskRunning) {
    engine::Scene scene;
    Host& host = scene.CreateObject("Owner").AddComponent<Host>();
    int steps = 0;
    const engine::TaskHandle handle = host.StartCoroutine(CountFrames(&steps));
    EXPECT_THROW(handle.Reset(), engine::NotSupportedError);
    RunFrames(scene, 1);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(steps, 2);
}

TEST(TaskErrorTest, AThrowingStepStopsOnlyItsTaskAndIsLogged) {
    engine::Scene scene;
    Host& host = scene.CreateObject("Owner").AddComponent<Host>();
    Debug::StartCapture();
    int firstStepFails = 0, laterStepFails = 0, steps = 0;
    const engine::TaskHandle failsAtOnce = host.StartCoroutine(ThrowAtStep(&firstStepFails, 1));
    const engine::TaskHandle failsLater = host.StartCoroutine(ThrowAtStep(&laterStepFails, 2));
    const engine::TaskHandle healthy = host.StartCoroutine(CountFrames(&steps));
    RunFrames(scene, 3);
    const Lines log = Debug::Captured();
    Debug::StopCapture();

    EXPECT_FALSE(failsAtOnce.IsRunning());
    EXPECT_FALSE(failsLater.IsRunning());
    EXPECT_EQ(firstStepFails, 1);
    EXPECT_EQ(laterStepFails, 2);
    EXPECT_TRUE(healthy.IsRunning());
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(scene.clock().frameCount(), 3);
    EXPECT_EQ(log, (Lines{"Frame task stopped by an error: boom", "Frame task stopped by an error: boom"}));
}

Task ResumeOnceThenEnd(const char* name) {
    Debug::Log("{} first step frame {}", name, engine::Time::FrameCount());
    co_await NextFrame{};
    Debug::Log("{} resumed frame {}", name, engine::Time::FrameCount());
}

Task ResumeAtEndOfFrame(const char* name) {
    Debug::Log("{} first step frame {}", name, engine::Time::FrameCount());
    co_await engine::WaitForEndOfFrame{};
    Debug::Log("{} resumed frame {}", name, engine::Time::FrameCount());
}

Task StartTwoTasksNextFrame(engine::Component* owner) {
    co_await NextFrame{};
    Debug::Log("parent resumed frame {}", engine::Time::FrameCount());
    owner->StartCoroutine(ResumeOnceThenEnd("next-frame child"));
    owner->StartCoroutine(ResumeAtEndOfFrame("end-of-frame child"));
    Debug::Log("parent goes on frame {}", engine::Time::FrameCount());
}

TEST(TaskWalkTest, TasksStartedDuringAWalkStepAtOnceAndResumeFromTheNextWalk) {
    engine::Scene scene;
    scene.AddSystem<engine::testing::FrameProbe>();
    Host& host = scene.CreateObject("Owner").AddComponent<Host>();
    host.StartCoroutine(StartTwoTasksNextFrame(&host));
    Debug::StartCapture();
    RunFrames(scene, 2);
    const Lines log = Debug::Captured();
    Debug::StopCapture();

    EXPECT_EQ(log, (Lines{"FixedStep frame 1", "BeginFrame frame 1",                                 //
                          "parent resumed frame 1", "next-frame child first step frame 1",           //
                          "end-of-frame child first step frame 1", "parent goes on frame 1",         //
                          "Render frame 1", "end-of-frame child resumed frame 1", "EndFrame frame 1",  //
                          "FixedStep frame 2", "BeginFrame frame 2", "next-frame child resumed frame 2",
                          "Render frame 2", "EndFrame frame 2"}));
    EXPECT_EQ(scene.tasks().liveCount(), 0u);
}

TEST(TaskFramePoolTest, FinishedTasksFramesAreReusedForTheNextOfTheirSize) {
#ifdef ENGINE_ADDRESS_SANITIZER
    GTEST_SKIP() << "frames go to the heap under AddressSanitizer";
#else
    void* first = engine::detail::AllocateTaskFrame(200);
    engine::detail::FreeTaskFrame(first, 200);
    void* second = engine::detail::AllocateTaskFrame(230);  // the same size class (193 to 256 bytes)
    EXPECT_EQ(second, first);
    void* other = engine::detail::AllocateTaskFrame(600);
    EXPECT_NE(other, first);
    engine::detail::FreeTaskFrame(second, 230);
    engine::detail::FreeTaskFrame(other, 600);
#endif
}

}  // namespace
