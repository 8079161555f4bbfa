#include "platform/engine/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/back_button.h"

namespace engine {
namespace {
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Other) + 1;
constexpr std::size_t kReservedEvents = 64;
constexpr std::size_t kReservedFingers = 10;  // a hand's worth of touches at once
// How fast an axis follows its keys and falls back when they are released, in units a second.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

/// Moves an axis value towards the keys' target; reversing starts again from 0.
float Ease(float value, float target, float seconds) {
    if (target != 0.0f && value * target < 0.0f) value = 0.0f;
    const float step = (target != 0.0f ? kAxisSensitivity : kAxisGravity) * seconds;
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

InputSystem::InputSystem() : held_(kKeyCount, false), downSinceFrame_(kKeyCount, false), downThisFrame_(kKeyCount, false) {
    queue_.reserve(kReservedEvents);
    deferred_.reserve(kReservedEvents);
    fingers_.reserve(kReservedFingers);
    touches_.reserve(kReservedFingers);
    gameTouches_.reserve(kReservedFingers);
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Of(Scene& scene) {
    if (auto* input = scene.GetSystem<InputSystem>()) return *input;
    return scene.AddSystem<InputSystem>();
}

void InputSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::Log("Input: refused the screen size {} x {}", width, height);
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
    Record({InputEvent::Kind::ScreenSize, 0, Vector2(static_cast<float>(width), static_cast<float>(height))});
}

bool InputSystem::Refused(const char* what, int fingerId, Vector2 position) const {
    if (std::isfinite(position.x) && std::isfinite(position.y)) return false;
    Debug::Log("Input: refused the non-finite {} position ({}, {}) of finger {}", what, position.x, position.y, fingerId);
    return true;
}

void InputSystem::PointerDown(int fingerId, Vector2 position) {
    if (Refused("down", fingerId, position)) return;
    Record({InputEvent::Kind::Down, fingerId, position});
    queue_.push_back({RawEvent::Kind::Down, fingerId, position});
}

void InputSystem::PointerMove(int fingerId, Vector2 position) {
    if (Refused("move", fingerId, position)) return;
    Record({InputEvent::Kind::Move, fingerId, position});
    queue_.push_back({RawEvent::Kind::Move, fingerId, position});
}

void InputSystem::PointerUp(int fingerId, Vector2 position) {
    if (Refused("up", fingerId, position)) return;
    Record({InputEvent::Kind::Up, fingerId, position});
    queue_.push_back({RawEvent::Kind::Up, fingerId, position});
}

void InputSystem::PointerCancel(int fingerId) {
    Record({InputEvent::Kind::Cancel, fingerId});
    queue_.push_back({RawEvent::Kind::Cancel, fingerId, Vector2(0.0f)});
}

void InputSystem::KeyDown(KeyCode key) {
    Record({InputEvent::Kind::KeyDown, 0, Vector2(0.0f), key});
    const auto k = static_cast<std::size_t>(key);
    // A named key counts once until it is released; every press of another key counts.
    if (key != KeyCode::Other && held_[k]) return;
    held_[k] = true;
    downSinceFrame_[k] = true;
    ++keysPressed_;
}

void InputSystem::KeyUp(KeyCode key) {
    Record({InputEvent::Kind::KeyUp, 0, Vector2(0.0f), key});
    held_[static_cast<std::size_t>(key)] = false;
}

bool InputSystem::PressBack() {
    if (!BackButton::Press()) return false;
    Record({InputEvent::Kind::Back});
    return true;
}

void InputSystem::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Down: PointerDown(event.fingerId, event.position); break;
        case InputEvent::Kind::Move: PointerMove(event.fingerId, event.position); break;
        case InputEvent::Kind::Up: PointerUp(event.fingerId, event.position); break;
        case InputEvent::Kind::Cancel: PointerCancel(event.fingerId); break;
        case InputEvent::Kind::KeyDown: KeyDown(event.key); break;
        case InputEvent::Kind::KeyUp: KeyUp(event.key); break;
        case InputEvent::Kind::Back: PressBack(); break;
        case InputEvent::Kind::ScreenSize:
            SetScreenSize(static_cast<int>(event.position.x), static_cast<int>(event.position.y));
            break;
    }
}

void InputSystem::Play(InputScript script) { player_ = std::make_unique<InputScriptPlayer>(std::move(script)); }

bool InputSystem::playingScript() const { return player_ && !player_->finished(); }

void InputSystem::BeginFrame(Scene& scene) {
    if (player_) player_->Feed(scene.clock().frameCount(), scene.clock().time(), *this);
    inputFrame_ = scene.clock().frameCount();  // what comes from now on is for the next frame
    UpdateFingers();
    anyKeyDown_ = (keysPressed_ > 0 && !modal()) || std::any_of(gameTouches_.begin(), gameTouches_.end(), [](const Touch& t) {
                      return t.phase == TouchPhase::Began;
                  });
    keysPressed_ = 0;
    downThisFrame_.swap(downSinceFrame_);
    std::fill(downSinceFrame_.begin(), downSinceFrame_.end(), false);
    UpdateAxes(static_cast<float>(scene.clock().unscaledDeltaTime()));
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
    for (Finger& f : fingers_) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

bool InputSystem::MustWait(int fingerId) {
    if (const Finger* f = FindFinger(fingerId); f && (f->phase == TouchPhase::Began || IsOver(f->phase))) return true;
    return std::any_of(deferred_.begin(), deferred_.end(), [fingerId](const RawEvent& e) { return e.fingerId == fingerId; });
}

void InputSystem::Apply(const RawEvent& event) {
    if (MustWait(event.fingerId)) {
        deferred_.push_back(event);
        return;
    }
    Finger* finger = FindFinger(event.fingerId);
    switch (event.kind) {
        case RawEvent::Kind::Down:
            if (finger) {
                finger->position = event.position;  // down again without a lift: a move
            } else {
                fingers_.push_back({event.fingerId, event.position, event.position, TouchPhase::Began, modal()});
            }
            break;
        case RawEvent::Kind::Move:  // of a finger that is not down: dropped
            if (finger) finger->position = event.position;
            break;
        case RawEvent::Kind::Up:
            if (finger) {
                finger->position = event.position;
                finger->phase = TouchPhase::Ended;
            }
            break;
        case RawEvent::Kind::Cancel:
            if (finger) finger->phase = TouchPhase::Canceled;
            break;
    }
}

void InputSystem::UpdateFingers() {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return IsOver(f.phase); }),
                   fingers_.end());
    for (Finger& f : fingers_) {
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
    }
    deferred_.clear();
    for (const RawEvent& event : queue_) Apply(event);
    queue_.swap(deferred_);
    deferred_.clear();

    touches_.clear();
    gameTouches_.clear();
    for (Finger& f : fingers_) {
        if (f.phase == TouchPhase::Stationary && f.position != f.previous) f.phase = TouchPhase::Moved;
        touches_.push_back({f.id, f.position, f.position - f.previous, f.phase});
        if (!f.uiOnly) gameTouches_.push_back(touches_.back());
    }
}

void InputSystem::UpdateAxes(float seconds) {
    auto target = [this](KeyCode plus, KeyCode plusLetter, KeyCode minus, KeyCode minusLetter) {
        return (Held(plus) || Held(plusLetter) ? 1.0f : 0.0f) - (Held(minus) || Held(minusLetter) ? 1.0f : 0.0f);
    };
    horizontal_ = Ease(horizontal_, target(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A), seconds);
    vertical_ = Ease(vertical_, target(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S), seconds);
}

float InputSystem::axis(std::string_view name) const {
    if (name == "Horizontal") return horizontal_;
    if (name == "Vertical") return vertical_;
    if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
        unknownAxes_.emplace_back(name);
        Debug::Log("Input: there is no axis named '{}'", name);
    }
    return 0.0f;
}

}  // namespace engine
