// This frame's input as game code reads it: touches with their phases, any key or tap down,
// the named axes, and the size of the game view. Positions are in pixels of the game view,
// origin at its bottom-left corner, y growing upward. Everything reads the InputSystem of the
// current scene; with none there are no touches and the screen is 1080 x 1920.
#pragma once

#include <string_view>

#include "platform/engine/core/math.h"

namespace engine {

/// The keys the game reads by name; every other key or button is Other (it still counts for
/// AnyKeyDown). Escape is also the phone's Back key.
enum class KeyCode { LeftArrow, RightArrow, UpArrow, DownArrow, A, D, S, W, Escape, P, Other };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Touches of this frame in the order their fingers went down.
    static int TouchCount();
    /// A touch of this frame, 0 <= index < TouchCount() (a default Touch otherwise).
    static Touch GetTouch(int index);
    /// A key or a button went down in this frame; a touch that began counts.
    static bool AnyKeyDown();
    /// The named key went down in this frame.
    static bool GetKeyDown(KeyCode key);
    /// "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W), -1..1,
    /// eased towards the keys held. Another name reads 0 (logged the first time it is asked for).
    static float GetAxis(std::string_view name);
};

class Screen {
public:
    /// The game view in pixels.
    static int Width();
    static int Height();
};

}  // namespace engine
