// The program from its parsed command line: opens the player's files, the window or the
// headless host, loads the scene and the input script, adds the bot, and runs the frames.
// main() runs it; benchmarks run it too, so that they measure the game set up exactly as the
// program sets itself up.
#pragma once

#include <functional>

#include "app/command_line.h"
#include "platform/backend/app_host.h"

namespace engine {
class DrawList;
class Scene;
}  // namespace engine

namespace app {

/// What a caller other than main() may watch or change in a run.
struct ProgramHooks {
    std::function<void(engine::Scene&)> beforeLoad;  // once, before the scene loads
    std::function<void(engine::Scene&)> loaded;  // once, after the scene has loaded
    std::function<void()> frameEnd;              // after every frame, after the program's own
    bool drawEveryFrame = false;                 // headless: draw every frame in software
    std::function<void(const engine::DrawList&)> frameDrawn;  // headless: after each drawn frame
    std::function<void(const backend::FramePixels&)> framePixels;  // headless: each drawn frame's picture
    // A replay's frames (backend::RunSettings::recordedFrame); nothing is recorded then.
    std::function<bool(double& seconds)> recordedFrame;
};

/// Runs the program; its exit status (2 is left to the command line's usage errors).
int RunProgram(const Options& options, const ProgramHooks& hooks = {});

}  // namespace app
