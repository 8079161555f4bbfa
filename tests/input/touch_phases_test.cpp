// Touches and keys of a frame, fed to the input system directly and from a scripted input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/core/scene.h"

namespace {

using engine::Input;
using engine::InputScript;
using engine::InputSystem;
using engine::KeyCode;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

constexpr double kFrame = 1.0 / 60.0;

const char* Name(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

class TouchPhasesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Debug::StopCapture(); }

    /// Runs a frame and describes its touches: "0 began (540, 300) +(0, 0)", one per touch.
    std::vector<std::string> Frame() {
        scene.Frame(kFrame);
        std::vector<std::string> touches;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            touches.push_back(fmt::format("{} {} ({}, {}) +({}, {})", t.fingerId, Name(t.phase), t.position.x,
                                          t.position.y, t.deltaPosition.x, t.deltaPosition.y));
        }
        return touches;
    }
    using Touches = std::vector<std::string>;

    engine::Scene scene;
    InputSystem& input = InputSystem::Of(scene);
};

TEST_F(TouchPhasesTest, ScriptedDragGoesThroughEveryPhase) {
    input.Play(InputScript::Parse("frame 1 down 540 300\n"
                                  "frame 2 move 540 250   # towards the bottom of the screen\n"
                                  "frame 3 move 600 200\n"
                                  "frame 5 up 600 200\n",
                                  "drag.txt"));
    EXPECT_EQ(Frame(), Touches{"0 began (540, 300) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{"0 moved (540, 250) +(0, -50)"});
    EXPECT_EQ(Frame(), Touches{"0 moved (600, 200) +(60, -50)"});
    EXPECT_EQ(Frame(), Touches{"0 stationary (600, 200) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{"0 ended (600, 200) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{});
    EXPECT_FALSE(input.playingScript());
}

TEST_F(TouchPhasesTest, NoPhaseIsLostWhenEventsComeFasterThanFrames) {
    // A tap within one frame, then a flick: down, two moves and the lift within two frames.
    input.PointerDown(0, {100, 100});
    input.PointerUp(0, {100, 100});
    EXPECT_EQ(Frame(), Touches{"0 began (100, 100) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{"0 ended (100, 100) +(0, 0)"});
    input.PointerDown(0, {200, 500});
    input.PointerMove(0, {200, 450});
    EXPECT_EQ(Frame(), Touches{"0 began (200, 500) +(0, 0)"});
    input.PointerMove(0, {200, 400});
    input.PointerUp(0, {200, 380});
    EXPECT_EQ(Frame(), Touches{"0 ended (200, 380) +(0, -120)"});
    EXPECT_EQ(Frame(), Touches{});
}

TEST_F(TouchPhasesTest, FirstTouchIsTheFingerThatWentDownFirst) {
    input.Play(InputScript::Parse("frame 1 down 10 10\n"
                                  "frame 2 down 20 20 finger 1\n"
                                  "frame 3 move 30 30 finger 1\n"
                                  "frame 4 up 10 10\n"
                                  "frame 6 cancel finger 1\n",
                                  "two.txt"));
    EXPECT_EQ(Frame(), Touches{"0 began (10, 10) +(0, 0)"});
    EXPECT_EQ(Frame(), (Touches{"0 stationary (10, 10) +(0, 0)", "1 began (20, 20) +(0, 0)"}));
    EXPECT_EQ(Frame(), (Touches{"0 stationary (10, 10) +(0, 0)", "1 moved (30, 30) +(10, 10)"}));
    EXPECT_EQ(Frame(), (Touches{"0 ended (10, 10) +(0, 0)", "1 stationary (30, 30) +(0, 0)"}));
    EXPECT_EQ(Frame(), Touches{"1 stationary (30, 30) +(0, 0)"}) << "the second finger is now the first touch";
    EXPECT_EQ(Frame(), Touches{"1 canceled (30, 30) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{});
}

TEST_F(TouchPhasesTest, ScriptPlaysByTimeAndByPercentOfTheScreen) {
    input.SetScreenSize(540, 960);
    input.Play(InputScript::Parse("time 0.05 down 50% 25%\ntime 0.05 up 100% 0\n", "time.txt"));
    EXPECT_EQ(Frame(), Touches{});
    EXPECT_EQ(Frame(), Touches{});
    EXPECT_EQ(Frame(), Touches{"0 began (270, 240) +(0, 0)"}) << "game time 0.05 reached on the third frame";
    EXPECT_EQ(Frame(), Touches{"0 ended (540, 0) +(270, -240)"});
    EXPECT_EQ(engine::Screen::Width(), 540);
    EXPECT_EQ(engine::Screen::Height(), 960);
}

TEST_F(TouchPhasesTest, AnyKeyDownCountsKeysButtonsAndTapsInTheirFirstFrameOnly) {
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown());
    input.KeyDown(KeyCode::Other);
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown()) << "held, not pressed again";
    input.PointerDown(0, {1, 1});
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown()) << "a tap counts";
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown());
}

TEST_F(TouchPhasesTest, AxesFollowArrowsAndLetters) {
    input.KeyDown(KeyCode::RightArrow);
    input.KeyDown(KeyCode::W);
    scene.Frame(0.1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
    scene.Frame(0.5);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    input.KeyDown(KeyCode::A);  // left and right together: 0
    input.KeyUp(KeyCode::W);
    input.KeyDown(KeyCode::DownArrow);
    scene.Frame(0.1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.3f, 1e-5f) << "reversing starts from 0";
    scene.Frame(1.0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);

    engine::Debug::StartCapture();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(engine::Debug::Captured(), std::vector<std::string>{"Input: there is no axis named 'Jump'"})
        << "once, not every frame";
}

TEST_F(TouchPhasesTest, NonFinitePositionsAreRefusedWithALogLine) {
    engine::Debug::StartCapture();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    input.PointerDown(0, {nan, 10.0f});
    input.PointerDown(1, {5.0f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(Frame(), Touches{});
    EXPECT_TRUE(engine::Debug::Contains("Input: refused the non-finite down position (nan, 10) of finger 0"));
    EXPECT_TRUE(engine::Debug::Contains("Input: refused the non-finite down position (5, inf) of finger 1"));
    input.PointerDown(0, {1.0f, 1.0f});
    input.PointerMove(0, {nan, nan});
    EXPECT_EQ(Frame(), Touches{"0 began (1, 1) +(0, 0)"});
    EXPECT_EQ(Frame(), Touches{"0 stationary (1, 1) +(0, 0)"});
}

TEST(InputWithoutSystem, ReadsNoTouchesAndTheDefaultScreen) {
    engine::Scene scene;
    scene.Frame(kFrame);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_EQ(engine::Screen::Width(), 1080);
    EXPECT_EQ(engine::Screen::Height(), 1920);
}

}  // namespace
