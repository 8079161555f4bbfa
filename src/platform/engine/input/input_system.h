// The engine's input system: backends (SDL, scripted input, tests) feed it raw pointer and key
// events in game-view pixels (origin bottom-left, y up) at any time; at the start of each
// frame's input stage it turns the queued events into this frame's touches with phases, which
// Input and Screen then report.
//
// Phases follow the fingers frame by frame: Began in the frame a finger went down, then Moved
// or Stationary, then Ended (or Canceled) in the frame it lifted; the touch is gone in the next
// frame. No phase is lost when events come faster than frames: a finger that goes down and up
// within one frame is Began in that frame and Ended in the next.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/input.h"
#include "platform/engine/input/input_recorder.h"
#include "platform/engine/input/input_script.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/scene_system.h"

namespace engine {

class Scene;

class InputSystem : public SceneSystem {
public:
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    InputSystem();
    ~InputSystem() override;

    /// The scene's input system, added on first use.
    static InputSystem& Of(Scene& scene);

    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    /// Raw events, in game-view pixels. A non-finite position is refused with a debug-log line.
    void PointerDown(int fingerId, Vector2 position);
    void PointerMove(int fingerId, Vector2 position);
    void PointerUp(int fingerId, Vector2 position);
    void PointerCancel(int fingerId);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    /// The system's back action (BackButton::Press); true when an overlay took it. Only a
    /// press that was taken is recorded: one that was not reaches the scene as a key.
    bool PressBack();
    /// Gives one event as its own call above would.
    void Apply(const InputEvent& event);

    /// Shown every event from now on, with the frame that reads it (not owned; null stops).
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    /// Plays a script from the next frame on: each action is fed when its frame or game time
    /// has come, before that frame's events are turned into touches.
    void Play(InputScript script);
    bool playingScript() const;

    /// Builds this frame's touches, any-key-down and axes.
    void BeginFrame(Scene& scene) override;

    /// While an overlay of the UI holds the screen (a modal one), the touches that begin are
    /// the UI's alone: they stay out of gameTouches() for their whole life, and keys do not
    /// count for any-key-down. Touches that began before go on as they are. Overlays nest:
    /// each PushModal is ended by one PopModal.
    void PushModal() { ++modalDepth_; }
    void PopModal() { modalDepth_ = modalDepth_ > 0 ? modalDepth_ - 1 : 0; }
    bool modal() const { return modalDepth_ > 0; }

    /// Every touch of this frame: what the UI reads.
    const std::vector<Touch>& touches() const { return touches_; }
    /// The touches that game code reads (Input): those that did not begin under a modal UI.
    const std::vector<Touch>& gameTouches() const { return gameTouches_; }
    int touchCount() const { return static_cast<int>(gameTouches_.size()); }
    bool anyKeyDown() const { return anyKeyDown_; }
    /// `key` went down in this frame (not while a modal overlay holds the screen).
    bool keyDown(KeyCode key) const { return !modal() && downThisFrame_[static_cast<std::size_t>(key)]; }
    /// As Input::GetAxis; an unknown name reads 0 (and is logged the first time).
    float axis(std::string_view name) const;

private:
    struct RawEvent {
        enum class Kind : std::uint8_t { Down, Move, Up, Cancel } kind;
        int fingerId;
        Vector2 position;
    };
    struct Finger {
        int id;
        Vector2 position;
        Vector2 previous;  // at the end of the previous frame
        TouchPhase phase;
        bool uiOnly;  // went down under a modal UI
    };

    bool Refused(const char* what, int fingerId, Vector2 position) const;
    void Record(const InputEvent& event) {
        if (recorder_) recorder_->Record(inputFrame_ + 1, event);
    }
    Finger* FindFinger(int id);
    /// An event of a finger that already changed phase this frame waits for the next one.
    bool MustWait(int fingerId);
    void Apply(const RawEvent& event);
    void UpdateFingers();
    void UpdateAxes(float seconds);
    bool Held(KeyCode key) const { return held_[static_cast<std::size_t>(key)]; }

    int screenWidth_ = kDefaultScreenWidth;
    int screenHeight_ = kDefaultScreenHeight;
    std::vector<RawEvent> queue_;
    std::vector<RawEvent> deferred_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<Touch> gameTouches_;
    int modalDepth_ = 0;
    std::vector<bool> held_;
    std::vector<bool> downSinceFrame_;  // went down since the last frame's input stage
    std::vector<bool> downThisFrame_;
    int keysPressed_ = 0;  // since the last frame
    bool anyKeyDown_ = false;
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    std::unique_ptr<InputScriptPlayer> player_;
    InputRecorder* recorder_ = nullptr;
    std::int64_t inputFrame_ = 0;  // the frame whose input stage ran last
    mutable std::vector<std::string> unknownAxes_;  // reported once each
};

}  // namespace engine
