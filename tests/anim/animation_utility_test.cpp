// The curve animation routines: what the change function receives frame by frame, when the
// completion runs, and stopping a routine from inside its own step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/animation_utility.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"

namespace {

using engine::AnimationCurve;

class Host : public engine::Component {};

// One entry per change-function call or completion, in the order they happened.
struct Event {
    bool completion;
    float t;
    float progress;
    std::int64_t frame;
};

struct Recorder {
    std::vector<Event> events;

    ChangeFunction Change() {
        return [this](float t, float progress) { events.push_back({false, t, progress, engine::Time::FrameCount()}); };
    }
    CompletionAction Completion() {
        return [this] { events.push_back({true, 0, 0, engine::Time::FrameCount()}); };
    }
    std::vector<Event> Calls() const {
        std::vector<Event> calls;
        for (const Event& e : events) {
            if (!e.completion) calls.push_back(e);
        }
        return calls;
    }
};

struct AnimateCase {
    const char* name;
    float duration;
    double frameTime;
    bool reverse;
    bool withCompletion;
    float firstT;
    float firstProgress;
    std::size_t steppingCalls;
};

class AnimateTest : public ::testing::TestWithParam<AnimateCase> {};

TEST_P(AnimateTest, StepsByFrameTimeThenRepeatsTheEndAtOneAFrameLater) {
    const AnimateCase& c = GetParam();
    Recorder recorder;
    engine::Scene scene;
    Host& host = scene.CreateObject("Animated").AddComponent<Host>();
    const AnimationCurve curve = AnimationCurve::Linear();
    scene.Frame(c.frameTime);  // the animation starts in frame 1, after its updates

    const engine::TaskHandle handle = AnimationUtility::CreateAnimationCoRoutine(
        host, c.duration, curve, recorder.Change(), c.withCompletion ? recorder.Completion() : nullptr, c.reverse);
    for (int i = 0; i < 100 && handle.IsRunning(); ++i) scene.Frame(c.frameTime);

    ASSERT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.tasks().liveCount(), 0u);
    const std::vector<Event> calls = recorder.Calls();
    ASSERT_EQ(calls.size(), c.steppingCalls + 1);
    EXPECT_NEAR(calls.front().t, c.firstT, 1e-4f);
    EXPECT_NEAR(calls.front().progress, c.firstProgress, 1e-4f);
    const float step = static_cast<float>(c.frameTime) / c.duration;
    for (std::size_t i = 0; i < c.steppingCalls; ++i) {
        SCOPED_TRACE("stepping call " + std::to_string(i));
        EXPECT_EQ(calls[i].frame, static_cast<std::int64_t>(1 + i));
        EXPECT_NEAR(calls[i].t, step * static_cast<float>(i + 1), 1e-5f);
        EXPECT_EQ(calls[i].progress, curve.Evaluate(c.reverse ? 1.0f - calls[i].t : calls[i].t));
        EXPECT_EQ(calls[i].t >= 1.0f, i + 1 == c.steppingCalls);
    }
    const Event& last = calls.back();
    EXPECT_EQ(last.t, 1.0f);
    EXPECT_EQ(last.progress, c.reverse ? 0.0f : 1.0f);
    EXPECT_EQ(last.frame, calls[c.steppingCalls - 1].frame + 1);
    if (c.withCompletion) {
        ASSERT_EQ(recorder.events.size(), calls.size() + 1);
        EXPECT_TRUE(recorder.events.back().completion);
        EXPECT_EQ(recorder.events.back().frame, last.frame);
    } else {
        EXPECT_EQ(recorder.events.size(), calls.size());
    }
}

constexpr double k60Fps = 1.0 / 60.0;

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimateTest,
    ::testing::Values(AnimateCase{"HalfSecondAt60Fps", 0.5f, k60Fps, false, true, 0.0333f, 0.0333f, 30},
                      AnimateCase{"FrameLongerThanDuration", 0.1f, 0.25, false, true, 2.5f, 1.0f, 1},
                      AnimateCase{"ReversedReading", 0.5f, k60Fps, true, true, 0.0333f, 0.9667f, 30},
                      AnimateCase{"NoCompletion", 0.5f, k60Fps, false, false, 0.0333f, 0.0333f, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimateUntilTest, CallsWithSummedFrameTimesUntilTheConditionHolds) {
    for (const bool withCompletion : {true, false}) {
        SCOPED_TRACE(withCompletion ? "with completion" : "without completion");
        Recorder recorder;
        engine::Scene scene;
        Host& host = scene.CreateObject("Animated").AddComponent<Host>();
        const AnimationCurve curve = AnimationCurve::EaseInOut();
        scene.Frame(0.01);
        const engine::TaskHandle handle = AnimationUtility::CreateAnimateUntilCoRoutine(
            host, curve, recorder.Change(), [&recorder] { return recorder.events.size() == 3; },
            withCompletion ? recorder.Completion() : nullptr);
        scene.Frame(0.02);
        scene.Frame(0.03);
        EXPECT_TRUE(handle.IsRunning());
        scene.Frame(0.04);

        EXPECT_FALSE(handle.IsRunning());
        const std::vector<Event> calls = recorder.Calls();
        ASSERT_EQ(calls.size(), 3u);
        const float times[] = {0.01f, 0.01f + 0.02f, 0.01f + 0.02f + 0.03f};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(calls[i].t, times[i]);
            EXPECT_EQ(calls[i].progress, curve.Evaluate(calls[i].t));
            EXPECT_EQ(calls[i].frame, static_cast<std::int64_t>(i + 1));
        }
        ASSERT_EQ(recorder.events.size(), withCompletion ? 4u : 3u);
        if (withCompletion) {
            EXPECT_EQ(recorder.events.back().frame, 4);
        }
    }
}

TEST(AnimateUntilTest, ConditionAlreadyTrueCompletesInsideTheStartingCall) {
    Recorder recorder;
    engine::Scene scene;
    Host& host = scene.CreateObject("Animated").AddComponent<Host>();
    const engine::TaskHandle handle = AnimationUtility::CreateAnimateUntilCoRoutine(
        host, AnimationCurve::Linear(), recorder.Change(), [] { return true; }, recorder.Completion());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_TRUE(recorder.events.front().completion);
    EXPECT_FALSE(handle.IsRunning());
}

enum class Trigger { ChangeFunction, Completion };
enum class Action { Deactivate, Destroy, StopHandle };

struct StopInsideCase {
    const char* name;
    Trigger trigger;
    Action action;
    std::size_t atCall;  // change-function call that acts (1 runs inside the starting call)
};

class StopInsideTest : public ::testing::TestWithParam<StopInsideCase> {};

// Menus deactivate their own object from an animation's completion; the running step must end
// safely and the task must never be resumed.
TEST_P(StopInsideTest, FinishesTheStepAndIsNeverResumed) {
    const StopInsideCase& c = GetParam();
    Recorder recorder;
    engine::Scene scene;
    engine::SceneObject& object = scene.CreateObject("Menu");
    Host& host = object.AddComponent<Host>();
    const engine::Ref<engine::SceneObject> objectRef(object);
    engine::TaskHandle handle;
    auto act = [&] {
        switch (c.action) {
            case Action::Deactivate: object.SetActive(false); break;
            case Action::Destroy: scene.Destroy(object); break;
            case Action::StopHandle: handle.Stop(); break;
        }
    };
    const ChangeFunction record = recorder.Change();
    ChangeFunction change = [&, record](float t, float progress) {
        record(t, progress);
        if (c.trigger == Trigger::ChangeFunction && recorder.events.size() == c.atCall) act();
    };
    const CompletionAction recordCompletion = recorder.Completion();
    CompletionAction completion = [&, recordCompletion] {
        recordCompletion();
        if (c.trigger == Trigger::Completion) act();
    };
    scene.Frame(1.0 / 60.0);
    handle = AnimationUtility::CreateAnimationCoRoutine(host, 0.1f, AnimationCurve::Linear(), change, completion, false);
    for (int i = 0; i < 30; ++i) scene.Frame(1.0 / 60.0);

    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(scene.tasks().liveCount(), 0u);
    if (c.trigger == Trigger::ChangeFunction) {
        EXPECT_EQ(recorder.events.size(), c.atCall) << "resumed after the stop, or went on to its end";
    } else {
        ASSERT_EQ(recorder.events.size(), 8u);  // 6 stepping calls, the last call, the completion
        EXPECT_TRUE(recorder.events.back().completion);
    }
    EXPECT_EQ(objectRef.alive(), c.action != Action::Destroy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopInsideTest,
    ::testing::Values(StopInsideCase{"ChangeDeactivatesAtOnce", Trigger::ChangeFunction, Action::Deactivate, 1},
                      StopInsideCase{"ChangeDeactivatesLater", Trigger::ChangeFunction, Action::Deactivate, 3},
                      StopInsideCase{"ChangeDestroysLater", Trigger::ChangeFunction, Action::Destroy, 3},
                      StopInsideCase{"ChangeStopsByHandle", Trigger::ChangeFunction, Action::StopHandle, 3},
                      StopInsideCase{"CompletionDeactivates", Trigger::Completion, Action::Deactivate, 0},
                      StopInsideCase{"CompletionDestroys", Trigger::Completion, Action::Destroy, 0},
                      StopInsideCase{"CompletionStopsByHandle", Trigger::Completion, Action::StopHandle, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
