#include "platform/backend/sdl/sdl_drawn_window.h"

#include "platform/backend/sdl/sdl_audio_output.h"
#include "platform/backend/sdl/sdl_mixer_library.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"

namespace backend {

SdlDrawnWindow::SdlDrawnWindow(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), sceneRenderer_(std::make_unique<SdlSceneRenderer>(renderer)) {
    // Opened while the rest is set up and the first frame drawn.
    auto audio = std::make_unique<SdlAudioOutput>(SdlMixerLibrary::FileName());
    audio_ = audio.get();
    scene_ = MakeDrawnScene(*sceneRenderer_, std::move(audio));
    inputSystem_ = &engine::InputSystem::Of(*scene_);
    engine::Application::SetBackend(&application_);
    FollowWindow();
}

SdlDrawnWindow::~SdlDrawnWindow() {
    engine::Application::SetBackend(nullptr);
    scene_.reset();
    sceneRenderer_.reset();
    SDL_DestroyRenderer(renderer_);
}

void SdlDrawnWindow::FollowWindow() { input_.FollowWindow(window_, *inputSystem_); }

void SdlDrawnWindow::Feed(const SDL_Event& event) {
    if (!SdlInput::BackTakenByOverlay(event, *inputSystem_)) input_.Feed(event, *inputSystem_);
}

void SdlDrawnWindow::Present() {
    SDL_RenderPresent(renderer_);
    sceneRenderer_->Prepare(*scene_);
}

}  // namespace backend
