#include "platform/backend/sdl/sdl_scene_renderer.h"

#include <SDL_image.h>

#include <cmath>

#include "platform/engine/audio/audio_system.h"
#include "platform/engine/render/game_view.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/render/scene_drawer.h"
#include "platform/engine/ui/ui_input_system.h"

namespace backend {

SDL_Rect SdlSceneRenderer::Viewport() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const engine::Rect view = engine::LetterboxViewport({static_cast<float>(width), static_cast<float>(height)});
    return {static_cast<int>(view.min.x), static_cast<int>(view.min.y), static_cast<int>(view.width()),
            static_cast<int>(view.height())};
}

void SdlSceneRenderer::Draw(const engine::Scene& scene) {
    const SDL_Rect viewport = Viewport();
    engine::DrawScene(scene, {static_cast<float>(viewport.w), static_cast<float>(viewport.h)}, list_);
    draw_.Render(list_, viewport, !Prepared(scene, viewport));
}

bool SdlSceneRenderer::Prepared(const engine::Scene& scene, const SDL_Rect& viewport) const {
    return &scene == preparedScene_ && scene.sourceFile() == preparedFile_ && viewport.w == preparedView_.w &&
           viewport.h == preparedView_.h;
}

void SdlSceneRenderer::Prepare(const engine::Scene& scene) {
    const SDL_Rect viewport = Viewport();
    if (Prepared(scene, viewport)) return;
    engine::DrawSceneTexts(scene, {static_cast<float>(viewport.w), static_cast<float>(viewport.h)}, readied_);
    engine::SceneSprites(scene, sprites_);
    draw_.Prepare(readied_, sprites_);
    preparedScene_ = &scene;
    preparedFile_ = scene.sourceFile();
    preparedView_ = viewport;
}

bool SdlSceneRenderer::SavePng(const std::filesystem::path& file, std::string& error) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (!ok) error = SDL_GetError();
    if (ok) {
        // The file is closed here, so that a write that fails only at the close (a full disk
        // holds back the buffered tail) is reported too.
        SDL_RWops* out = SDL_RWFromFile(file.string().c_str(), "wb");
        if (!out) {
            error = SDL_GetError();
            ok = false;
        } else {
            if (IMG_SavePNG_RW(surface, out, 0) != 0) {
                error = IMG_GetError();
                ok = false;
            }
            if (SDL_RWclose(out) != 0 && ok) {
                error = SDL_GetError();
                ok = false;
            }
        }
    }
    SDL_FreeSurface(surface);
    return ok;
}

void SdlRenderSystem::Render(engine::Scene& scene) {
    renderer_.Draw(scene);
}

std::unique_ptr<engine::Scene> MakeDrawnScene(SdlSceneRenderer& renderer, std::unique_ptr<engine::AudioOutput> audio) {
    auto scene = std::make_unique<engine::Scene>();
    scene->AddSystem<engine::UiInputSystem>();
    scene->AddSystem<engine::AudioSystem>(std::move(audio));
    scene->AddSystem<SdlRenderSystem>(renderer);
    return scene;
}

}  // namespace backend
