#include "platform/backend/headless/offscreen_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/backend/sdl/sdl_scene_renderer.h"

namespace backend {

struct OffscreenRenderer::Impl {
    bool ttf = false;  // SDL_ttf counts its users, so a renderer may start it for itself
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlSceneRenderer> scene;

    ~Impl() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ttf) TTF_Quit();
    }
};

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OffscreenRenderer::~OffscreenRenderer() = default;

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Open(int width, int height, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->ttf = TTF_Init() == 0;
    if (!impl->ttf) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    if (!SdlDrawRenderer::DefaultFontAvailable(error)) return nullptr;
    // Opaque like a screen: blending leaves no partial alpha in the picture.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        error = std::string("cannot make the picture to draw in: ") + SDL_GetError();
        return nullptr;
    }
    impl->scene = std::make_unique<SdlSceneRenderer>(impl->renderer, impl->surface);
    return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer(std::move(impl)));
}

void OffscreenRenderer::Draw(const engine::Scene& scene) {
    impl_->scene->Draw(scene);
    SDL_RenderFlush(impl_->renderer);
}

void OffscreenRenderer::Prepare(const engine::Scene& scene) { impl_->scene->Prepare(scene); }

void OffscreenRenderer::Draw(const engine::DrawList& frame) {
    impl_->scene->Draw(frame);
    SDL_RenderFlush(impl_->renderer);
}

const engine::DrawList& OffscreenRenderer::lastFrame() const { return impl_->scene->lastFrame(); }

FramePixels OffscreenRenderer::pixels() const {
    const SDL_Surface* s = impl_->surface;
    return {static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch};
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& file, std::string& error) const {
    return impl_->scene->SavePng(file, error);
}

}  // namespace backend
