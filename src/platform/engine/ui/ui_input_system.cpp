#include "platform/engine/ui/ui_input_system.h"

#include <algorithm>
#include <span>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
/// The button that a touch at `point` lands on: the topmost image under the point stops the
/// search, and the button is the one on its object or the nearest above it.
Button* ButtonAt(std::span<const CanvasElement> elements, Vector2 point, Vector2 viewSize) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const RectTransform& element = *it->element;
        const Image* image = element.sceneObject()->GetComponent<Image>();
        const Button* own = element.sceneObject()->GetComponent<Button>();
        if (!(image && image->enabled()) && !(own && own->enabled())) continue;
        if (!element.ContainsScreenPoint(point, viewSize)) continue;
        Button* button = element.sceneObject()->GetComponentInParent<Button>();
        return button && button->isActiveAndEnabled() && button->interactable() ? button : nullptr;
    }
    return nullptr;
}
}  // namespace

UiInputSystem::UiInputSystem() {
    // Room for a hand's worth of presses and for the elements of a few screens of UI.
    presses_.reserve(10);
    elements_.reserve(256);
}

void UiInputSystem::BeginFrame(Scene& scene) {
    const InputSystem* input = scene.GetSystem<InputSystem>();
    if (!input) return;
    const Vector2 viewSize(static_cast<float>(input->screenWidth()), static_cast<float>(input->screenHeight()));
    for (const Touch& touch : input->touches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == TouchPhase::Began) {
            if (press != presses_.end()) presses_.erase(press);
            CanvasElementsInDrawOrder(scene, elements_);
            if (Button* button = ButtonAt(elements_, touch.position, viewSize)) {
                button->SetPressed(true);
                presses_.push_back({touch.fingerId, Ref<Button>(button),
                                    Ref<RectTransform>(button->sceneObject()->GetComponent<RectTransform>())});
            }
            continue;
        }
        if (press == presses_.end()) continue;
        Button* button = press->button.get();
        const RectTransform* rect = button ? press->rect.get() : nullptr;
        const bool inside = rect && rect->ContainsScreenPoint(touch.position, viewSize);
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            if (button) button->SetPressed(inside);
            continue;
        }
        presses_.erase(press);
        if (!button) continue;
        button->SetPressed(false);
        if (touch.phase == TouchPhase::Ended && inside) button->Click();
    }
}

}  // namespace engine
