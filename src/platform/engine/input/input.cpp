#include "platform/engine/input/input.h"

#include "platform/engine/input/input_system.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
const InputSystem* CurrentInput() { return Scene::Current().GetSystem<InputSystem>(); }
}  // namespace

int Input::TouchCount() {
    const InputSystem* input = CurrentInput();
    return input ? input->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* input = CurrentInput();
    if (!input || index < 0 || index >= input->touchCount()) return {};
    return input->gameTouches()[static_cast<std::size_t>(index)];
}

bool Input::AnyKeyDown() {
    const InputSystem* input = CurrentInput();
    return input && input->anyKeyDown();
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* input = CurrentInput();
    return input && input->keyDown(key);
}

float Input::GetAxis(std::string_view name) {
    const InputSystem* input = CurrentInput();
    return input ? input->axis(name) : 0.0f;
}

int Screen::Width() {
    const InputSystem* input = CurrentInput();
    return input ? input->screenWidth() : InputSystem::kDefaultScreenWidth;
}

int Screen::Height() {
    const InputSystem* input = CurrentInput();
    return input ? input->screenHeight() : InputSystem::kDefaultScreenHeight;
}

}  // namespace engine
