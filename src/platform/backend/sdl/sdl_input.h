// Turns SDL input events into the engine's raw input: finger events (a real touch screen, and
// the mouse's left button, which SDL reports as a finger) become pointer events in game-view
// pixels with y up; keys and the other mouse buttons become key events.
//
// One input path for touch and mouse: ConfigureHints() (before SDL_Init) makes SDL report the
// mouse as a finger and stop reporting fingers as a mouse, and Feed() reads only SDL_FINGER*
// events, so a tap and a click each count once.
#pragma once

#include <cstdint>
#include <vector>

// SDL's own declarations, so that including this header needs no SDL include path.
union SDL_Event;
struct SDL_Window;

namespace engine {
class InputSystem;
}

namespace backend {

/// Where the game view sits in the window, in window coordinates (those of SDL_GetWindowSize,
/// y down): the letterboxed viewport inside a window of the given size.
struct SdlGameView {
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    int windowWidth = 0;
    int windowHeight = 0;
    Rect viewport;
};

class SdlInput {
public:
    /// SDL_HINT_MOUSE_TOUCH_EVENTS=1 and SDL_HINT_TOUCH_MOUSE_EVENTS=0.
    static void ConfigureHints();

    /// Sets the view and the input system's screen size (the viewport's size).
    void SetGameView(const SdlGameView& view, engine::InputSystem& input);
    /// SetGameView with the view letterboxed in `window` at its current size.
    void FollowWindow(SDL_Window* window, engine::InputSystem& input);
    const SdlGameView& gameView() const { return view_; }

    /// Feeds one polled event; true if it was an input event (consumed).
    bool Feed(const SDL_Event& event, engine::InputSystem& input);
    /// Escape or Back while an overlay holds the back action: the overlay takes it (true, and
    /// the input system records the press), and the scene is not to see the key.
    static bool BackTakenByOverlay(const SDL_Event& event, engine::InputSystem& input);

private:
    struct FingerSlot {
        std::int64_t touch;   // SDL_TouchID
        std::int64_t finger;  // SDL_FingerID
        int id;
    };
    int FingerIdFor(std::int64_t touch, std::int64_t finger, bool create);
    void ReleaseFinger(int id);

    SdlGameView view_;
    std::vector<FingerSlot> fingers_;
};

}  // namespace backend
