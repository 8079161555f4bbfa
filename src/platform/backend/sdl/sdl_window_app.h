// The game in a window: a resizable portrait window (540 x 960 by default) with the 9:16 game
// view letterboxed in it, drawn at the display's full resolution (HiDPI), sound on the audio
// device (or the null output when there is none), touches and the mouse through SdlInput.
//
// The renderer is chosen by what draws fastest here (see sdl_window_renderer.h). The frame loop
// runs 60 frames a second, the rate the game's per-frame rules are made for, with one pacer:
// the display's vsync where the display runs at 60 Hz and the renderer follows it, the clock
// otherwise (and from the moment vsync is seen to come faster). While the window is minimised or has lost the focus no frame runs and
// the sound is held; the clock restarts from the moment it comes back, so nothing jumps.
// Closing the window ends the loop (the quit hook runs first). Escape (or Back) goes to the
// overlay that holds the back action, if any, and otherwise to the scene as a key.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/app_host.h"
#include "platform/backend/sdl/sdl_drawn_window.h"
#include "platform/backend/sdl/sdl_libraries.h"

namespace backend {

class SdlWindowApp : public AppHost {
public:
    /// Opens the window and the devices, and makes the scene with its input, UI, audio and
    /// render systems, ready for the scene file. Null with `error` set when there is no display.
    static std::unique_ptr<SdlWindowApp> Open(RunSettings settings, std::string& error);
    ~SdlWindowApp() override;

    engine::Scene& scene() override { return drawn_->scene(); }
    /// Runs frames until the window closes, the game quits or the frame count is reached; the
    /// exit status (1 when the screenshot could not be written).
    int Run() override;

private:
    explicit SdlWindowApp(RunSettings settings) : settings_(std::move(settings)) {}
    /// Whether the display's vsync would pace the frames at the game's 60 a second.
    bool DisplayRunsAtSixtyHertz() const;
    /// Counts a vsync-paced frame that started at `start`; over too short frames, hands the
    /// pacing to the clock.
    void CheckVsyncPace(std::chrono::steady_clock::time_point start);
    /// Handles the window's own events; false when the program should end.
    bool HandleEvent(const SDL_Event& event);
    bool Replaying() const { return settings_.recordedFrame && (!settings_.replaying || settings_.replaying()); }
    bool SaveScreenshot();

    RunSettings settings_;
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlDrawnWindow> drawn_;  // goes before the window
    bool focused_ = true;  // without a window manager no focus event ever comes
    bool minimised_ = false;
    bool viewStale_ = false;  // the window changed size during a replay
    bool vsyncPaces_ = false;  // else the clock does
    std::int64_t vsyncFrames_ = 0;  // counted since vsyncSince_
    std::chrono::steady_clock::time_point vsyncSince_;
};

}  // namespace backend
