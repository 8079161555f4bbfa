#include "platform/backend/web/web_app.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend/sdl/sdl_input.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_switch.h"

namespace backend {
namespace {
constexpr double kDefaultFrameSeconds = 1.0 / 60.0;
constexpr double kMaxFrameMilliseconds = 250.0;  // a longer gap is time away from the page

}  // namespace

std::unique_ptr<WebApp> WebApp::Open(RunSettings settings, std::string& error) {
    std::unique_ptr<WebApp> app(new WebApp(std::move(settings)));
    SdlInput::ConfigureHints();
    // The page's keys other than the game's (reload, the browser's own shortcuts) stay the page's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    app->libraries_ = std::make_unique<SdlLibraries>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!app->libraries_->ok()) {
        error = app->libraries_->error();
        return nullptr;
    }
    if (!SdlDrawRenderer::DefaultFontAvailable(error)) return nullptr;
    // The page's style gives the canvas its size: the window takes it over (SDL reads the CSS size
    // of a resizable window's canvas), and follows it when the viewport changes.
    app->window_ = SDL_CreateWindow("Sploof", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, app->settings_.width,
                                    app->settings_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!app->window_) {
        error = std::string("cannot use the canvas: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(app->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(app->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot draw in the canvas: ") + SDL_GetError();
        return nullptr;
    }
    app->drawn_ = std::make_unique<SdlDrawnWindow>(app->window_, renderer);
    return app;
}

WebApp::~WebApp() {
    drawn_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool WebApp::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return false;
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: hidden_ = true; break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: hidden_ = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: drawn_->FollowWindow(); break;
            default: break;
        }
    }
    return true;
}

int WebApp::Run() {
    // The browser calls Frame at each of its animation frames; the stack below stays put.
    emscripten_set_main_loop_arg(&WebApp::Frame, this, 0, 1);
    return 0;
}

void WebApp::Frame(void* self) {
    auto& app = *static_cast<WebApp*>(self);
    if (!app.RunFrame()) app.End();
}

bool WebApp::RunFrame() {
    SDL_Event event;
    const bool wasHidden = hidden_;
    while (SDL_PollEvent(&event)) {
        if (!HandleEvent(event)) return false;
        drawn_->Feed(event);
    }
    if (hidden_ != wasHidden) {
        drawn_->audio().SetPaused(hidden_);
        engine::Debug::Log(hidden_ ? "Window: paused" : "Window: resumed");
    }
    const double now = emscripten_get_now();
    if (hidden_) {
        last_ = 0.0;  // the time away does not count
        return true;
    }
    const double gap = last_ > 0.0 ? now - last_ : 0.0;
    last_ = now;
    const double measured = gap > 0.0 && gap < kMaxFrameMilliseconds ? gap / 1000.0 : kDefaultFrameSeconds;
    scene().Frame(settings_.fixedDt.value_or(measured));
    if (settings_.frameEnd) settings_.frameEnd();
    if (const std::string refused = engine::SceneSwitch::ApplyPending(scene()); !refused.empty()) {
        std::fprintf(stderr, "sploof: %s\n", refused.c_str());
    }
    ++frame_;
    drawn_->Present();
    if (engine::Application::quitRequested()) return false;
    return !settings_.frames || frame_ < *settings_.frames;
}

void WebApp::End() {
    emscripten_cancel_main_loop();
    if (settings_.quit) settings_.quit();
}

std::unique_ptr<AppHost> OpenWindowApp(RunSettings settings, std::string& error) {
    return WebApp::Open(std::move(settings), error);
}

}  // namespace backend
