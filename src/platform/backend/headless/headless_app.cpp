#include "platform/backend/headless/headless_app.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_draw_renderer.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/core/time.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/render/game_view.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_switch.h"
#include "platform/engine/ui/ui_input_system.h"

namespace backend {
namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}  // namespace

std::unique_ptr<HeadlessApp> HeadlessApp::Open(RunSettings settings, std::string& error) {
    std::unique_ptr<HeadlessApp> app(new HeadlessApp(std::move(settings)));
    app->libraries_ = std::make_unique<SdlLibraries>(0);
    if (!app->libraries_->ok()) {
        error = app->libraries_->error();
        return nullptr;
    }
    // The picture (about 2 MB at 540 x 960) is made only when a frame will be drawn; a run that
    // draws nothing still needs the font, so that it fails as a drawing run would without it.
    const bool draws = app->settings_.drawEveryFrame || !app->settings_.screenshot.empty();
    if (draws) {
        app->renderer_ = OffscreenRenderer::Open(app->settings_.width, app->settings_.height, error);
        if (!app->renderer_) return nullptr;
    } else if (!SdlDrawRenderer::DefaultFontAvailable(error)) {
        return nullptr;
    }

    app->scene_ = std::make_unique<engine::Scene>();
    engine::Scene& scene = *app->scene_;
    const engine::Rect view = engine::LetterboxViewport(
        {static_cast<float>(app->settings_.width), static_cast<float>(app->settings_.height)});
    engine::InputSystem::Of(scene).SetScreenSize(static_cast<int>(view.width()), static_cast<int>(view.height()));
    scene.AddSystem<engine::UiInputSystem>();
    engine::NullAudioOutput::Install(scene);
    if (draws) {
        app->renderSystem_ = &scene.AddSystem<RenderSystem>(*app->renderer_, app->settings_);
        // Draw only what is kept: every frame when the last one is not known in advance.
        app->renderSystem_->enabled =
            app->settings_.drawEveryFrame || (!app->settings_.screenshot.empty() && !app->settings_.frames);
    }
    engine::Application::SetBackend(nullptr);
    return app;
}

HeadlessApp::~HeadlessApp() { scene_.reset(); }

int HeadlessApp::Run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    auto last = Clock::now();
    auto deadline = last + period;
    std::int64_t frame = 0;
    for (; !settings_.frames || frame < *settings_.frames; ++frame) {
        double dt = kFrameSeconds;
        if (settings_.recordedFrame && (!settings_.replaying || settings_.replaying())) {
            if (!settings_.recordedFrame(dt)) break;
        } else if (settings_.fixedDt) {
            dt = *settings_.fixedDt;
        } else {
            std::this_thread::sleep_until(deadline);  // deadlines a period apart: no drift
            const auto now = Clock::now();
            dt = engine::Clock::Quantized(std::chrono::duration<double>(now - last).count());
            last = now;
            deadline = now > deadline + period ? now + period : deadline + period;
        }
        if (settings_.frames && frame + 1 == *settings_.frames && !settings_.screenshot.empty()) {
            renderSystem_->enabled = true;
        }
        scene_->Frame(dt);
        if (settings_.frameEnd) settings_.frameEnd();
        if (const std::string refused = engine::SceneSwitch::ApplyPending(*scene_); !refused.empty()) {
            std::fprintf(stderr, "sploof: %s\n", refused.c_str());
        }
        if (engine::Application::quitRequested()) {
            engine::Debug::Log("Quit after frame {}", frame + 1);
            break;
        }
    }
    scene_->ApplicationQuit();
    if (settings_.quit) settings_.quit();
    if (settings_.screenshot.empty()) return 0;
    if (frame == 0 || (settings_.frames && frame < *settings_.frames)) renderer_->Draw(*scene_);  // ended early
    std::string error;
    if (renderer_->SavePng(settings_.screenshot, error)) return 0;
    std::fprintf(stderr, "sploof: cannot write the screenshot %s: %s\n", engine::Quoted(settings_.screenshot).c_str(),
                 engine::ReasonWithout(error, settings_.screenshot).c_str());
    return 1;
}

std::unique_ptr<AppHost> OpenHeadlessApp(RunSettings settings, std::string& error) {
    return HeadlessApp::Open(std::move(settings), error);
}

}  // namespace backend
