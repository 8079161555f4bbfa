// The game in a browser page: the canvas (sized by the page to fill the viewport) with the 9:16
// game view letterboxed in it, drawn through WebGL at the display's full resolution, sound
// through SDL_mixer on Web Audio once the page has been touched, touches and the mouse through
// SdlInput. One frame runs per animation frame of the browser (emscripten_set_main_loop): the
// program's main() returns into the browser, and the loop runs on without it. While the page
// is hidden no frame runs and the sound is held; the clock restarts when it comes back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/app_host.h"
#include "platform/backend/sdl/sdl_drawn_window.h"
#include "platform/backend/sdl/sdl_libraries.h"

namespace backend {

class WebApp : public AppHost {
public:
    /// Opens the canvas and the devices, and makes the scene with its input, UI, audio and
    /// render systems, ready for the scene file. Null with `error` set when there is no canvas.
    static std::unique_ptr<WebApp> Open(RunSettings settings, std::string& error);
    ~WebApp() override;

    engine::Scene& scene() override { return drawn_->scene(); }
    /// Hands the frames to the browser and does not return (the caller's stack stays as it is).
    int Run() override;

private:
    explicit WebApp(RunSettings settings) : settings_(std::move(settings)) {}
    /// One animation frame of the browser.
    static void Frame(void* self);
    /// Runs one frame of the game; false once the program has ended.
    bool RunFrame();
    void End();
    /// Handles the page's own events; false when the program should end.
    bool HandleEvent(const SDL_Event& event);

    RunSettings settings_;
    std::unique_ptr<SdlLibraries> libraries_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlDrawnWindow> drawn_;  // goes before the window
    std::int64_t frame_ = 0;
    double last_ = 0.0;  // when the last frame started, in milliseconds; 0 before the first
    bool hidden_ = false;
};

}  // namespace backend
