#include "platform/backend/sdl/sdl_window_app.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/sdl/sdl_window_renderer.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_switch.h"

namespace backend {
namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::duration<double>(1.0 / 60.0);
constexpr double kDefaultFrameSeconds = 1.0 / 60.0;
// Vsync's pace is checked over this many frames: shorter than 1/61 s on average, it is not
// the game's 60 a second (a faster display, or SDL sleeping whole milliseconds in its place).
constexpr std::int64_t kVsyncCheckFrames = 120;
constexpr auto kShortestVsyncPeriod = std::chrono::duration<double>(1.0 / 61.0);
}  // namespace

std::unique_ptr<SdlWindowApp> SdlWindowApp::Open(RunSettings settings, std::string& error) {
    std::unique_ptr<SdlWindowApp> app(new SdlWindowApp(std::move(settings)));
    SdlInput::ConfigureHints();
    app->libraries_ = std::make_unique<SdlLibraries>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!app->libraries_->ok()) {
        error = app->libraries_->error();
        return nullptr;
    }
    if (!SdlDrawRenderer::DefaultFontAvailable(error)) return nullptr;
    app->window_ = SDL_CreateWindow("Sploof", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, app->settings_.width,
                                    app->settings_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!app->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(app->window_, 180, 320);
    const WindowRenderer made =
        CreateWindowRenderer(app->window_, app->settings_.renderer, app->DisplayRunsAtSixtyHertz(), error);
    if (!made.renderer) return nullptr;
    app->vsyncPaces_ = made.vsync;
    engine::Debug::Log("Window: {}; paced by {}", made.path,
                       app->vsyncPaces_ ? "the display's vsync at 60 Hz" : "the clock at 60 frames a second");
    app->drawn_ = std::make_unique<SdlDrawnWindow>(app->window_, made.renderer);
    return app;
}

SdlWindowApp::~SdlWindowApp() {
    drawn_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindowApp::DisplayRunsAtSixtyHertz() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 59 &&
           mode.refresh_rate <= 61;
}

void SdlWindowApp::CheckVsyncPace(Clock::time_point start) {
    if (vsyncFrames_++ == 0) vsyncSince_ = start;
    if (vsyncFrames_ <= kVsyncCheckFrames) return;
    const std::chrono::duration<double> period = (start - vsyncSince_) / kVsyncCheckFrames;
    vsyncFrames_ = 0;
    if (period >= kShortestVsyncPeriod) return;
    SDL_RenderSetVSync(drawn_->renderer(), 0);
    vsyncPaces_ = false;
    engine::Debug::Log("Window: vsync came every {:.1f} ms, faster than 60 frames a second; paced by the clock now",
                       period.count() * 1000);
}

bool SdlWindowApp::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) return false;
    if (Replaying() && (event.type == SDL_KEYDOWN || event.type == SDL_FINGERDOWN)) {
        if (!settings_.replayInterrupted) return false;
        settings_.replayInterrupted();
        return true;
    }
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (Replaying()) {
                    viewStale_ = true;  // the game's screen keeps the recorded size
                } else {
                    drawn_->FollowWindow();
                }
                break;
            default: break;
        }
    }
    return true;
}

int SdlWindowApp::Run() {
    int status = 0;
    bool paused = false;
    bool screenshotTaken = false;
    auto last = Clock::now();
    auto deadline = last;  // when the next frame may start
    for (std::int64_t frame = 0; !settings_.frames || frame < *settings_.frames;) {
        SDL_Event event;
        bool running = true;
        while (running && SDL_PollEvent(&event)) {
            running = HandleEvent(event);
            if (!running || Replaying()) continue;
            drawn_->Feed(event);
        }
        if (viewStale_ && !Replaying()) {
            viewStale_ = false;
            drawn_->FollowWindow();
        }
        if (!running || engine::Application::quitRequested()) break;  // a quit asked for while paused too
        const bool shouldPause = !focused_ || minimised_;
        if (shouldPause != paused) {
            paused = shouldPause;
            drawn_->audio().SetPaused(paused);
            engine::Debug::Log(paused ? "Window: paused" : "Window: resumed");
        }
        if (paused) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = deadline = Clock::now();  // the time away does not count
            vsyncFrames_ = 0;
            continue;
        }

        const auto start = Clock::now();
        if (vsyncPaces_) CheckVsyncPace(start);
        const double measured = engine::Clock::Quantized(std::chrono::duration<double>(start - last).count());
        last = start;
        double seconds = settings_.fixedDt.value_or(frame == 0 ? kDefaultFrameSeconds : measured);
        if (Replaying() && !settings_.recordedFrame(seconds)) break;
        scene().Frame(seconds);
        if (settings_.frameEnd) settings_.frameEnd();
        if (const std::string refused = engine::SceneSwitch::ApplyPending(scene()); !refused.empty()) {
            std::fprintf(stderr, "sploof: %s\n", refused.c_str());
        }
        ++frame;
        // The picture must be read before it is presented: the back buffer is undefined after.
        if (settings_.frames && frame == *settings_.frames && !settings_.screenshot.empty()) {
            if (!SaveScreenshot()) status = 1;
            screenshotTaken = true;
        }
        drawn_->Present();
        if (engine::Application::quitRequested()) break;
        if (vsyncPaces_) continue;
        // Paced against deadlines a period apart, so that late wake-ups and the time spent
        // polling events do not add up; a frame more than a period late starts the count again
        // instead of hurrying to catch up.
        deadline += std::chrono::duration_cast<Clock::duration>(kFramePeriod);
        const auto now = Clock::now();
        if (now > deadline + std::chrono::duration_cast<Clock::duration>(kFramePeriod)) {
            deadline = now;
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
    scene().ApplicationQuit();
    if (settings_.quit) settings_.quit();
    if (!settings_.screenshot.empty() && !screenshotTaken) {  // ended early: the last state, drawn again
        drawn_->sceneRenderer().Draw(scene());
        if (!SaveScreenshot()) status = 1;
    }
    return status;
}

bool SdlWindowApp::SaveScreenshot() {
    std::string error;
    if (drawn_->sceneRenderer().SavePng(settings_.screenshot, error)) return true;
    std::fprintf(stderr, "sploof: cannot write the screenshot %s: %s\n", engine::Quoted(settings_.screenshot).c_str(),
                 engine::ReasonWithout(error, settings_.screenshot).c_str());
    return false;
}

std::unique_ptr<AppHost> OpenWindowApp(RunSettings settings, std::string& error) {
    return SdlWindowApp::Open(std::move(settings), error);
}

}  // namespace backend
