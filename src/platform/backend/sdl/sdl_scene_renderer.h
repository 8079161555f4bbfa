// Draws a scene's frame with an SDL renderer, letterboxed into the renderer's whole output, and
// saves what the renderer shows as a PNG. The render system does the drawing at the render
// stage of each frame.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_draw_renderer.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/core/scene_system.h"

namespace engine {
class AudioOutput;
class Scene;
}

namespace backend {

class SdlSceneRenderer {
public:
    /// `target`: the surface a software renderer was made for, if it was (see SdlDrawRenderer).
    explicit SdlSceneRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr)
        : renderer_(renderer), draw_(renderer, target) {}

    void Draw(const engine::Scene& scene);
    /// Readies what the scene's hidden and coming texts and its sprites, shown or hidden, will
    /// need, when the scene or the view
    /// size changed since the last call: called once a frame has been shown, so that a new
    /// scene's first picture does not wait for it.
    void Prepare(const engine::Scene& scene);
    /// Draws a recorded frame into the letterboxed view.
    void Draw(const engine::DrawList& frame) { draw_.Render(frame, Viewport()); }
    /// The game view inside the renderer's output, in output pixels.
    SDL_Rect Viewport() const;
    const engine::DrawList& lastFrame() const { return list_; }
    /// Writes the renderer's current picture; false with `error` set on failure.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;

private:
    /// Whether Prepare has readied this scene at this view size.
    bool Prepared(const engine::Scene& scene, const SDL_Rect& viewport) const;

    SDL_Renderer* renderer_;
    SdlDrawRenderer draw_;
    engine::DrawList list_;
    engine::DrawList readied_;  // the texts readied last
    std::vector<std::shared_ptr<const engine::Sprite>> sprites_;  // and the sprites
    // The scene (object and file) and view size whose texts were last readied: another scene
    // or size readies them again.
    const engine::Scene* preparedScene_ = nullptr;
    std::string preparedFile_;
    SDL_Rect preparedView_{};
};

class SdlRenderSystem : public engine::SceneSystem {
public:
    explicit SdlRenderSystem(SdlSceneRenderer& renderer) : renderer_(renderer) {}
    void Render(engine::Scene& scene) override;

private:
    SdlSceneRenderer& renderer_;
};

/// A scene drawn by `renderer` at its render stage, with the UI's touch handling and the audio
/// system on `audio`, ready for the scene file.
std::unique_ptr<engine::Scene> MakeDrawnScene(SdlSceneRenderer& renderer, std::unique_ptr<engine::AudioOutput> audio);

}  // namespace backend
