#include "platform/engine/ui/button.h"

#include "platform/engine/render/drawable.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/core/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button, "Button")

void ButtonClickedEvent::Invoke() {
    // Both lists are held for the whole call: a bound listener that changes the run-time ones
    // changes them for the next click. A listener may destroy the button: the scene deletes
    // it only at the end of the frame.
    const ListenerList::Hold persistent(persistent_), runtime(runtime_);
    persistent_.Invoke();
    runtime_.Invoke();
}

void FieldTraits<ButtonClickedEvent>::Read(const nlohmann::json& j, ButtonClickedEvent& out, const FieldReader& r) {
    out = ButtonClickedEvent{};
    SceneMethods::ReadListeners(j, r, [&out](std::function<void()> call) { out.AddPersistentListener(std::move(call)); });
}

void Button::Reflect(FieldList<Button>& fields) {
    fields.Field("interactable", &Button::interactable_)
        .Field("onClick", &Button::onClick_)
        .Field("pressedTint", &Button::pressedTint_)
        .Field("disabledTint", &Button::disabledTint_);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable_) pressed_ = false;
    ShowState();
}

void Button::SetPressed(bool pressed) {
    pressed_ = pressed && interactable_;
    ShowState();
}

void Button::Click() {
    if (interactable_ && isActiveAndEnabled()) onClick_.Invoke();
}

void Button::OnEnable() { ShowState(); }

void Button::OnDisable() {
    pressed_ = false;
    ShowState();
}

void Button::ShowState() {
    if (!sceneObject()) return;
    const Color tint = !interactable_ ? disabledTint_ : pressed_ ? pressedTint_ : Color(1.0f);
    for (const auto& component : sceneObject()->components()) {
        if (auto* drawable = dynamic_cast<Drawable*>(component.get())) drawable->SetTint(tint);
    }
}

}  // namespace engine
