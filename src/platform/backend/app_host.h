// What the program runs: a scene with the systems of a platform (a window with its devices, or
// headless), ready for the scene file, and the frame loop that drives it. This header keeps SDL
// out of the program's own code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class DrawList;
class Scene;
}  // namespace engine

namespace backend {

/// What a window draws with: chosen by what draws fastest here, or asked for.
enum class RendererChoice { Auto, Software, OpenGL };

/// A drawn picture: 32-bit pixels 0x00RRGGBB, `pitch` bytes a row, valid during the call.
struct FramePixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

struct RunSettings {
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<double> fixedDt;       // every frame takes this much game time
    std::string screenshot;              // PNG of the last frame, when not empty
    int width = 540;                     // of the window, or of the headless picture
    int height = 960;
    RendererChoice renderer = RendererChoice::Auto;  // a window's
    bool drawEveryFrame = false;         // headless: draw every frame, not only the kept one
    std::function<void()> frameEnd;      // after every frame (the preferences store's save)
    std::function<void(const engine::DrawList&)> frameDrawn;  // headless: after a frame was drawn
    std::function<void(const FramePixels&)> framePixels;      // headless: the picture of a drawn frame
    std::function<void()> quit;          // once, before the loop returns
    // A replay: while `replaying` says so (always, when it is not given), `recordedFrame` is
    // called before each frame instead of the clock: it feeds the frame's recorded input and
    // gives its real time; false when the recording has ended, which ends the loop. The
    // window's own input then never reaches the game: a key, a click or a tap goes to
    // `replayInterrupted` (or ends the loop, when it is not given), and the window's size does
    // not change the game's screen. Headless frames of a replay run at once.
    std::function<bool(double& seconds)> recordedFrame;
    std::function<bool()> replaying;
    std::function<void()> replayInterrupted;
};

class AppHost {
public:
    virtual ~AppHost() = default;
    virtual engine::Scene& scene() = 0;
    /// Runs frames until the program ends; its exit status.
    virtual int Run() = 0;
};

/// The game in a window (see sdl_window_app.h); null with `error` set when there is no display.
std::unique_ptr<AppHost> OpenWindowApp(RunSettings settings, std::string& error);

}  // namespace backend
