// Scripted touch input for tests and for `sploof --input FILE`: a text file of timed actions,
// one per line, played into the InputSystem at the frames they name.
//
//   # comments and blank lines are ignored
//   frame 10 down 540 300          # at frame 10, finger 0 goes down at (540, 300)
//   frame 12 move 540 200
//   time 0.5 up 540 150            # at the first frame whose game time reaches 0.5 s
//   frame 40 down 50% 25% finger 1 # percentages of the screen width (x) and height (y)
//
//   frame 90 key escape            # a key pressed and released: escape (the Back key; an overlay
//                                  # holding the back action takes it), p, other
//
// Actions: down, move, up, cancel (cancel takes no position), key. Positions are in game-view
// pixels, origin bottom-left, y up; "finger N" (N >= 0) picks the finger, 0 by default. Frames
// count from 1 (the scene's first frame). Lines play in file order, each when its moment has
// come; the frames of frame lines and the times of time lines must not go backwards. A finger
// must be down for move, up and cancel, and up for down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input.h"

namespace engine {

class InputSystem;

/// Why a script was refused: "<file>:<line>: <what is wrong>".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InputAction {
    enum class When : std::uint8_t { Frame, Time } when = When::Frame;
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel, Key } kind = Kind::Down;
    std::int64_t frame = 0;  // When::Frame
    double time = 0.0;       // When::Time, seconds of game time
    int fingerId = 0;
    KeyCode key = KeyCode::Other;  // Kind::Key
    float x = 0.0f;
    float y = 0.0f;
    bool xPercent = false;  // x is a percentage of the screen width
    bool yPercent = false;  // y is a percentage of the screen height
    int line = 0;
};

class InputScript {
public:
    /// Throws InputScriptError naming `label` and the line of the first fault.
    static InputScript Parse(std::string_view text, const std::string& label);
    /// A regular file of at most 16 MiB; anything else is refused with an InputScriptError.
    static InputScript Load(const std::filesystem::path& file);

    const std::vector<InputAction>& actions() const { return actions_; }

private:
    std::vector<InputAction> actions_;
};

/// Feeds a script's actions to an input system as their moments come.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    /// Feeds every action due at this frame number and game time.
    void Feed(std::int64_t frame, double gameTime, InputSystem& input);
    bool finished() const { return next_ >= script_.actions().size(); }

private:
    InputScript script_;
    std::size_t next_ = 0;
};

}  // namespace engine
