#include "menus/menu.h"

#include "menus/button_record.h"

#include "anim/animation_utility.h"
#include "anim/yield_utility.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/interpolation.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

using engine::Debug;

ENGINE_REGISTER_COMPONENT(Menu, "Menu")

namespace engine {
void FieldTraits<Menu::AnimateButton>::Read(const nlohmann::json& j, Menu::AnimateButton& out, const FieldReader& r) {
    ReadButtonRecord(j, out, r);
}
}  // namespace engine

void Menu::Reflect(engine::FieldList<Menu>& fields) { ReflectMenu(fields); }

void Menu::OnAfterDeserialize() { YieldUtility::Prewarm({buttonDelay}); }

void Menu::OnEnable() {
    Debug::Log("On Enable <{}>, setting camera initial position", sceneObject()->name());
    RecordCameraPose();
    Debug::Log("Animating Camera: <{}>.", _camera->sceneObject()->name());
    MoveCameraThenFlyIn();
}

void Menu::StopMotions() { StopAllCoroutines(); }

void Menu::RecordCameraPose() {
    cameraStartPosition = _camera->transform().position();
    cameraStartRotation = _camera->transform().rotation();
}

void Menu::MoveCameraThenFlyIn() {
    AnimationUtility::CreateAnimationCoRoutine(
        *this, cameraZoomDuration, buttonAnimationCurve, [this](float t, float p) { CameraAnimation(t, p); },
        [this] { StartCoroutine(AnimateButtons()); }, false);
}

engine::Task Menu::AnimateButtons() {
    for (AnimateButton& button : buttons) {
        const engine::Vector2 at = button.go->GetComponent<engine::RectTransform>()->anchoredPosition();
        button.startPosition = engine::Vector3(at, 0.0f);
    }
    for (AnimateButton& button : buttons) {
        Debug::Log("Animating Button: <{}>.", button.go->name());
        AnimationUtility::CreateAnimationCoRoutine(
            *this, buttonAnimationDuration, buttonAnimationCurve,
            [this, &button](float t, float p) { ButtonAnimation(t, p, button); }, nullptr, false);
        co_await YieldUtility::GetWaitForSeconds(buttonDelay);
    }
}

void Menu::ButtonAnimation(float, float progress, AnimateButton& button) {
    const engine::Vector3 at = engine::LerpUnclamped(button.startPosition, button.endPosition, progress);
    button.go->GetComponent<engine::RectTransform>()->SetAnchoredPosition({at.x, at.y});
}

void Menu::CameraAnimation(float, float progress) {
    const engine::Transform& anchor = cameraAnchor->transform();
    engine::Transform& camera = _camera->transform();
    camera.SetPosition(engine::LerpUnclamped(cameraStartPosition, anchor.position(), progress));
    camera.SetRotation(engine::NlerpClamped(cameraStartRotation, anchor.rotation(), progress));
}

void Menu::BackgroundAnimation(float, float progress) {
    backgroundAnimatableObject->transform().SetPosition(
        engine::LerpUnclamped(backgroundAnimatableObjectStartPosition->transform().position(),
                              backgroundAnimatableObjectEndPosition->transform().position(), progress));
}

void Menu::DisplayNextMenu(engine::SceneObject& next) {
    Debug::Log("Starting display next menu co routine");
    for (const AnimateButton& button : buttons) {
        Debug::Log("Animating Button: <{}>.", button.go->name());
        // From where the button stands (its end position once it has flown in; still at its
        // start when the hand-over comes before its entry flight) back to its start position.
        const engine::Vector2 at = button.go->GetComponent<engine::RectTransform>()->anchoredPosition();
        AnimationUtility::CreateAnimationCoRoutine(
            *this, buttonAnimationDuration, buttonAnimationCurve,
            [this, flight = AnimateButton{button.go, engine::Vector3(at, 0.0f), button.startPosition}](
                float t, float p) mutable { ButtonAnimation(t, p, flight); },
            nullptr, true);
    }
    Debug::Log("Animating Background object: <{}>.", backgroundAnimatableObject->name());
    AnimationUtility::CreateAnimationCoRoutine(
        *this, 1.0f, buttonAnimationCurve, [this](float t, float p) { BackgroundAnimation(t, p); },
        [this, target = engine::Ref<engine::SceneObject>(next)] {
            Debug::Log("Enabling next menu <{}>. disabling this menu <{}>", target->name(), sceneObject()->name());
            target->SetActive(true);
            sceneObject()->SetActive(false);
        },
        false);
}
