// Turns SDL input events into the engine's raw input: finger events (a real touch screen, and
// the mouse's left button, which SDL reports as a finger) become pointer events in game-view
// pixels with y up; keys and the other mouse buttons become key events.
//
// One input path for touch and mouse: ConfigureHints() (before SDL_Init) makes SDL report the
// mouse as a finger and stop reporting fingers as a mouse, and Feed() reads only SDL_FINGER*
// events, so a tap and a click each count once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {
class InputSystem;
}

namespace backend {

/// Where the game view sits in the window, in window coordinates (those of SDL_GetWindowSize,
/// y down): the letterboxed viewport inside a window of the given size.
struct SdlGameView {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_Rect viewport{0, 0, 0, 0};
};

class SdlInput {
public:
    /// SDL_HINT_MOUSE_TOUCH_EVENTS=1 and SDL_HINT_TOUCH_MOUSE_EVENTS=0.
    static void ConfigureHints();

    /// Sets the view and the input system's screen size (the viewport's size).
    void SetGameView(const SdlGameView& view, engine::InputSystem& input);
    const SdlGameView& gameView() const { return view_; }

    /// Feeds one polled event; true if it was an input event (consumed).
    bool Feed(const SDL_Event& event, engine::InputSystem& input);

private:
    struct FingerSlot {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };
    int FingerIdFor(SDL_TouchID touch, SDL_FingerID finger, bool create);
    void ReleaseFinger(int id);

    SdlGameView view_;
    std::vector<FingerSlot> fingers_;
};

}  // namespace backend
