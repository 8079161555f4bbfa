// What a window (or a page's canvas) shows and hears: the scene with its systems drawn by the
// window's renderer, its sound, the touches and mouse fed to it, and the program's Application
// backend while it lives. The desktop's window and the browser's page each open their window
// and renderer their own way, then hand them to this.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/backend/sdl/sdl_application_backend.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/sdl_scene_renderer.h"

namespace engine {
class AudioOutput;
class InputSystem;
class Scene;
}  // namespace engine

namespace backend {

class SdlDrawnWindow {
public:
    /// Takes `renderer`, made for `window`; the window stays the caller's and outlives this.
    SdlDrawnWindow(SDL_Window* window, SDL_Renderer* renderer);
    ~SdlDrawnWindow();
    SdlDrawnWindow(const SdlDrawnWindow&) = delete;
    SdlDrawnWindow& operator=(const SdlDrawnWindow&) = delete;

    engine::Scene& scene() { return *scene_; }
    SdlSceneRenderer& sceneRenderer() { return *sceneRenderer_; }
    SDL_Renderer* renderer() const { return renderer_; }
    engine::AudioOutput& audio() { return *audio_; }

    /// The input's view of the window again, after its size or pixel density changed.
    void FollowWindow();
    /// A touch, mouse or key event for the scene; the back action goes to an overlay holding it.
    void Feed(const SDL_Event& event);
    /// Shows the frame just drawn (with vsync, waits for the display), then prepares what a
    /// scene switched to in this frame will draw first.
    void Present();

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::unique_ptr<SdlSceneRenderer> sceneRenderer_;
    SdlApplicationBackend application_;
    SdlInput input_;
    engine::InputSystem* inputSystem_ = nullptr;
    engine::AudioOutput* audio_ = nullptr;
    std::unique_ptr<engine::Scene> scene_;  // goes before the devices its systems use
};

}  // namespace backend
