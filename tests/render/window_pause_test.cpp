// The window's frame loop pauses while the window has lost focus and resumes where it was: the
// time away is no game time. Run on SDL's dummy video driver, with focus events pushed into
// SDL's queue from another thread, as the window system would send them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backend/app_host.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"

namespace {

void PushWindowEvent(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    SDL_PushEvent(&event);
}

/// Loses the focus at frame 5; another thread gives it back after a while.
class FocusThief : public engine::Component {
public:
    void Update() override {
        if (engine::Time::FrameCount() != 5) return;
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        returner = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        });
    }
    std::thread returner;
};

TEST(WindowPauseTest, LostFocusStopsGameTimeAndResumesWithoutAJump) {
    backend::RunSettings settings;
    settings.frames = 20;
    std::string error;
    auto app = backend::OpenWindowApp(settings, error);
    if (!app) GTEST_SKIP() << "no window on this machine: " << error;
    auto& thief = app->scene().CreateObject("Thief").AddComponent<FocusThief>();

    engine::Debug::StartCapture();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(app->Run(), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    thief.returner.join();
    const double gameTime = app->scene().clock().time();
    engine::Debug::StopCapture();

    EXPECT_TRUE(engine::Debug::Contains("Window: paused"));
    EXPECT_TRUE(engine::Debug::Contains("Window: resumed"));
    EXPECT_GE(wall, 0.4);
    // The game's clock runs with the wall clock except for the 0.4 s away (a resume that counted
    // the time away would add a capped 1/3 s frame).
    EXPECT_LT(gameTime, wall - 0.3) << "wall " << wall;
}

}  // namespace
