// What reaches the input system from outside, as one value: a pointer or key event, a back
// press an overlay took, a new screen size. A recorder attached to the input system sees each
// one with the frame whose input stage will read it; a replay feeds them back the same way.
#pragma once

#include <cstdint>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input.h"

namespace engine {

struct InputEvent {
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel, KeyDown, KeyUp, Back, ScreenSize };
    static constexpr int kKindCount = 8;
    Kind kind = Kind::Down;
    int fingerId = 0;              // Down, Move, Up, Cancel
    Vector2 position{0.0f};        // Down, Move, Up: game-view pixels; ScreenSize: width, height
    KeyCode key = KeyCode::Other;  // KeyDown, KeyUp
};

/// Sees every event the input system is given, with the frame that will read it.
class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    virtual void Record(std::int64_t frame, const InputEvent& event) = 0;
};

}  // namespace engine
