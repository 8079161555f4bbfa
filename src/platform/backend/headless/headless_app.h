// The game without a window or an audio device, for tests, benchmarks, bots and screenshots:
// sounds go to the recording null output, input comes only from scripts, and the frames are
// drawn (when a screenshot is asked for) by the same drawing code as the window's, with SDL's
// software renderer into a picture of the settings' size. Only the frame that is kept is drawn
// when the frame count is known; a run that keeps no picture draws none and makes none.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/backend/app_host.h"
#include "platform/backend/sdl/sdl_libraries.h"
#include "platform/engine/core/scene_system.h"

namespace engine {
class Scene;
}  // namespace engine

namespace backend {

class HeadlessApp : public AppHost {
public:
    /// Makes the scene with its input, UI, audio and render systems, ready for the scene file.
    static std::unique_ptr<HeadlessApp> Open(RunSettings settings, std::string& error);
    ~HeadlessApp() override;

    engine::Scene& scene() override { return *scene_; }
    /// Runs the frames (at most 60 a second of real time unless the frame time is fixed) until
    /// the count is reached or the game quits; the exit status (1 when the screenshot failed).
    int Run() override;

private:
    /// Draws the frame at the render stage when asked to.
    class RenderSystem : public engine::SceneSystem {
    public:
        RenderSystem(OffscreenRenderer& renderer, const RunSettings& settings) : renderer_(renderer), settings_(settings) {}
        bool enabled = false;
        void Render(engine::Scene& scene) override {
            if (!enabled) return;
            renderer_.Draw(scene);
            if (settings_.frameDrawn) settings_.frameDrawn(renderer_.lastFrame());
            if (settings_.framePixels) settings_.framePixels(renderer_.pixels());
            renderer_.Prepare(scene);
        }

    private:
        OffscreenRenderer& renderer_;
        const RunSettings& settings_;
    };

    explicit HeadlessApp(RunSettings settings) : settings_(std::move(settings)) {}

    RunSettings settings_;
    std::unique_ptr<SdlLibraries> libraries_;
    std::unique_ptr<OffscreenRenderer> renderer_;  // null when nothing is drawn
    RenderSystem* renderSystem_ = nullptr;         // likewise
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace backend
