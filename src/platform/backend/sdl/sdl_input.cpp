#include "platform/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/engine/input/input_system.h"
#include "platform/engine/render/game_view.h"

namespace backend {
namespace {
engine::KeyCode KeyOf(SDL_Scancode code) {
    // Scancodes name key positions, so WASD stays under the left hand on any layout.
    switch (code) {
        case SDL_SCANCODE_LEFT: return engine::KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return engine::KeyCode::RightArrow;
        case SDL_SCANCODE_UP: return engine::KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return engine::KeyCode::DownArrow;
        case SDL_SCANCODE_A: return engine::KeyCode::A;
        case SDL_SCANCODE_D: return engine::KeyCode::D;
        case SDL_SCANCODE_S: return engine::KeyCode::S;
        case SDL_SCANCODE_W: return engine::KeyCode::W;
        case SDL_SCANCODE_P: return engine::KeyCode::P;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return engine::KeyCode::Escape;
        default: return engine::KeyCode::Other;
    }
}
}  // namespace

void SdlInput::ConfigureHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void SdlInput::SetGameView(const SdlGameView& view, engine::InputSystem& input) {
    view_ = view;
    if (view.viewport.w > 0 && view.viewport.h > 0) input.SetScreenSize(view.viewport.w, view.viewport.h);
}

void SdlInput::FollowWindow(SDL_Window* window, engine::InputSystem& input) {
    SdlGameView view;
    SDL_GetWindowSize(window, &view.windowWidth, &view.windowHeight);
    const engine::Rect r =
        engine::LetterboxViewport({static_cast<float>(view.windowWidth), static_cast<float>(view.windowHeight)});
    view.viewport = {static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.width()),
                     static_cast<int>(r.height())};
    SetGameView(view, input);
}

bool SdlInput::BackTakenByOverlay(const SDL_Event& event, engine::InputSystem& input) {
    if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
    if (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.sym != SDLK_AC_BACK) return false;
    return input.PressBack();
}

int SdlInput::FingerIdFor(std::int64_t touch, std::int64_t finger, bool create) {
    for (const FingerSlot& slot : fingers_) {
        if (slot.touch == touch && slot.finger == finger) return slot.id;
    }
    if (!create) return -1;
    // The smallest id not in use, so that one finger (or the mouse) is always finger 0.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const FingerSlot& s) { return s.id == id; })) ++id;
    fingers_.push_back({touch, finger, id});
    return id;
}

void SdlInput::ReleaseFinger(int id) {
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [id](const FingerSlot& s) { return s.id == id; }),
                   fingers_.end());
}

bool SdlInput::Feed(const SDL_Event& event, engine::InputSystem& input) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // Normalised window coordinates (y down) to game-view pixels (y up).
            engine::Vector2 position;
            if (view_.windowWidth > 0 && view_.windowHeight > 0 && view_.viewport.h > 0) {
                position = {f.x * static_cast<float>(view_.windowWidth) - static_cast<float>(view_.viewport.x),
                            static_cast<float>(view_.viewport.y + view_.viewport.h) -
                                f.y * static_cast<float>(view_.windowHeight)};
            } else {
                position = {f.x * static_cast<float>(input.screenWidth()),
                            (1.0f - f.y) * static_cast<float>(input.screenHeight())};
            }
            if (event.type == SDL_FINGERDOWN) {
                input.PointerDown(FingerIdFor(f.touchId, f.fingerId, true), position);
            } else if (const int id = FingerIdFor(f.touchId, f.fingerId, false); id >= 0) {
                if (event.type == SDL_FINGERMOTION) {
                    input.PointerMove(id, position);
                } else {
                    input.PointerUp(id, position);
                    ReleaseFinger(id);
                }
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The left button and touches arrive as fingers; the other buttons count as keys.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button != SDL_BUTTON_LEFT) {
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.KeyDown(engine::KeyCode::Other);
                } else {
                    input.KeyUp(engine::KeyCode::Other);
                }
            }
            return true;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return true;
        case SDL_KEYDOWN:
            if (!event.key.repeat) input.KeyDown(KeyOf(event.key.keysym.scancode));
            return true;
        case SDL_KEYUP:
            input.KeyUp(KeyOf(event.key.keysym.scancode));
            return true;
        case SDL_WINDOWEVENT:
            // A window that loses the focus never hears of the lifts: its fingers are cancelled.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (const FingerSlot& slot : fingers_) input.PointerCancel(slot.id);
                fingers_.clear();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace backend
