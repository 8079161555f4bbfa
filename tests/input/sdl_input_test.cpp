// SDL events, pushed into SDL's queue with the dummy video driver and polled back, through
// SdlInput into the input system: the one path for touch screens and the mouse.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_input.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/core/scene.h"

namespace {

using engine::Input;
using engine::InputSystem;
using engine::TouchPhase;

class SdlInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        backend::SdlInput::ConfigureHints();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A 1000 x 1000 window with a 500 x 1000 game view letterboxed in its middle.
        sdl.SetGameView({1000, 1000, {250, 0, 500, 1000}}, input);
    }

    static void PushFinger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void PushMouseButton(Uint32 type, Uint32 which, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        SDL_PushEvent(&e);
    }
    static void PushKey(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }

    /// Polls what was pushed, as the frame loop does, then runs one frame.
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl.Feed(e, input);
        scene.Frame(1.0 / 60.0);
    }

    engine::Scene scene;
    InputSystem& input = InputSystem::Of(scene);
    backend::SdlInput sdl;
};

TEST_F(SdlInputTest, HintsMakeTheMouseAFingerAndStopFingersActingAsTheMouse) {
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
}

TEST_F(SdlInputTest, DragThroughFingerEventsHasEveryPhaseWithYUpward) {
    EXPECT_EQ(engine::Screen::Width(), 500);
    EXPECT_EQ(engine::Screen::Height(), 1000);
    PushFinger(SDL_FINGERDOWN, 1, 42, 0.5f, 0.25f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(250.0f, 750.0f)) << "a quarter down is three quarters up";

    PushFinger(SDL_FINGERMOTION, 1, 42, 0.5f, 0.5f);  // towards the bottom of the screen
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position.y, 500.0f);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(0.0f, -250.0f));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    PushFinger(SDL_FINGERUP, 1, 42, 0.3f, 0.5f);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position.x, 50.0f);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputTest, TapAndClickEachCountOnce) {
    // A touch-screen tap as SDL delivers it without our hint (a finger plus a mouse copy), and
    // a mouse click as it delivers it with the hint (a button plus a finger copy).
    PushFinger(SDL_FINGERDOWN, 1, 7, 0.5f, 0.5f);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT);
    PushFinger(SDL_FINGERUP, 1, 7, 0.5f, 0.5f);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    PushMouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT);
    PushFinger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::AnyKeyDown());
    PushMouseButton(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT);
    PushFinger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    Frame();
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputTest, FirstTouchStaysTheFirstFingerOfTwo) {
    PushFinger(SDL_FINGERDOWN, 1, 100, 0.4f, 0.5f);
    Frame();
    PushFinger(SDL_FINGERDOWN, 1, 200, 0.6f, 0.5f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position.x, 150.0f);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputTest, KeysDriveAxesAndAnyKeyDownWithoutRepeats) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_LT(Input::GetAxis("Horizontal"), 0.0f);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, true);
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown()) << "a key repeat is not a new press";
    PushKey(SDL_KEYUP, SDL_SCANCODE_A);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT);
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown()) << "another button counts as a key";
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputTest, LosingTheFocusCancelsTheFingersDown) {
    PushFinger(SDL_FINGERDOWN, 1, 5, 0.5f, 0.5f);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(sdl.Feed(e, input)) << "window events stay the frame loop's";
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    PushFinger(SDL_FINGERUP, 1, 5, 0.5f, 0.5f);  // the lift of a cancelled finger is ignored
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
