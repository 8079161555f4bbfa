// A shipped course scene (Classic unless named) run in the test's process: the fixed frame
// time and seed 1, the UI's buttons pressed through the UI input system, touches given as a
// player's finger gives them, and helpers for the moments a player sees (the popup at rest, a
// run live, a game over).
#pragma once

#include <string>

#include "platform/engine/core/random.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_input_system.h"
#include "run/game_manager.h"
#include "support/run_scene.h"

namespace support {

class ShippedCourse : public RunScene {
public:
    /// The game view of a run in the test's process.
    static constexpr float kViewWidth = 1080.0f;
    static constexpr float kViewHeight = 1920.0f;

    explicit ShippedCourse(const std::string& scene = "game.json") : RunScene(Load(scene)) {
        this->scene.AddSystem<engine::UiInputSystem>();
        manager = this->scene.FindObjectOfType<SploofGame::GameManager>();
    }

    /// Frames until `done` holds, at most `seconds` of them; whether it came to hold.
    template <typename Done>
    bool Until(Done done, double seconds) {
        for (int i = 0; !done() && i < static_cast<int>(seconds * 60); ++i) Frames(1);
        return done();
    }
    /// A tap on the middle of the canvas element at `path`.
    void Tap(const std::string& path) {
        auto& rect = Get<engine::RectTransform>(path);
        const engine::Vector2 centre = rect.CanvasRect().center() * rect.canvas()->PixelsPerUnit(kViewWidth);
        input().PointerDown(0, centre);
        Frames(1);
        input().PointerUp(0, centre);
        Frames(1);
    }
    /// Waits for the popup to come to rest, presses Play and waits for the run to start.
    bool PlayWhenShown() {
        auto& popup = Get<engine::RectTransform>("Canvas/PopUp");
        const bool shown = Until([&] { return popup.anchoredPosition().y < 121.0f; }, 6.0);
        Frames(5);
        Tap("Canvas/PopUp/Play");
        return shown && Until([&] { return !manager->gamePaused; }, 2.0);
    }
    /// A straight pull down from the middle of the screen by `pixels`, let go there.
    void PullDown(float pixels) { Swipe({540, 1100}, {540, 1100 - pixels}); }

    SploofGame::GameManager* manager = nullptr;

private:
    static std::string Load(const std::string& scene) {
        engine::Random::InitState(1);
        return kAssetDir + "/scenes/" + scene;
    }
};

}  // namespace support
