#include "menus/pop_up_button.h"

#include "anim/animation_utility.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(PopUpButton, "PopUpButton")
ENGINE_REGISTER_METHOD(PopUpButton, "Display", &PopUpButton::Display)
ENGINE_REGISTER_METHOD(PopUpButton, "Hide", static_cast<void (PopUpButton::*)()>(&PopUpButton::Hide))

namespace {
/// Vector equality as the engine counts it: closer than 0.00001.
bool NearlyEqual(const engine::Vector3& a, const engine::Vector3& b) { return glm::length(a - b) < 1e-5f; }
}  // namespace

void PopUpButton::Reflect(engine::FieldList<PopUpButton>& fields) {
    fields.Field("button", &PopUpButton::button)
        .Field("image", &PopUpButton::image)
        .Field("animationCurve", &PopUpButton::animationCurve)
        .Field("duration", &PopUpButton::duration)
        .Field("direction", &PopUpButton::direction)
        .Field("distance", &PopUpButton::distance)
        .Field("scale", &PopUpButton::scale)
        .Field("playOnAwake", &PopUpButton::playOnAwake)
        .Field("hide", &PopUpButton::hide);
}

engine::Vector3 PopUpButton::EndPosition() {
    if (NearlyEqual(endPosition, engine::Vector3(0.0f))) endPosition = StartPosition + direction * distance;
    return endPosition;
}

void PopUpButton::AnimateButton(float, float progress) {
    transform().SetLocalScale(engine::LerpUnclamped(engine::Vector3(0.0f), scale, progress));
    const engine::Vector3 at = engine::LerpUnclamped(engine::Vector3(0.0f), EndPosition(), progress);
    // A button without a RectTransform (a scene file may leave it out) is only scaled.
    if (auto* rect = sceneObject()->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({at.x, at.y});
}

void PopUpButton::Display() {
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float p) { AnimateButton(t, p); }, nullptr, false);
}

void PopUpButton::Hide(std::function<void()> OnComplete) {
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float p) { AnimateButton(t, p); }, std::move(OnComplete),
        true);
}

void PopUpButton::Configure(float distance, float duration, engine::Vector3 direction, bool playOnAwake,
                            std::function<void()> OnClick, std::shared_ptr<const engine::Sprite> image) {
    this->duration = duration;
    this->distance = distance;
    this->playOnAwake = playOnAwake;
    this->direction = direction;
    if (OnClick) button->onClick().AddListener([action = std::move(OnClick)] { action(); });
    if (image) this->image->SetSprite(std::move(image));
}

void PopUpButton::ShowSprite(std::shared_ptr<const engine::Sprite> sprite) {
    if (image) image->SetSprite(std::move(sprite));
}

void PopUpButton::OnEnable() {
    if (playOnAwake) Display();
}
