#include "effects/jump_spin_animation.h"

#include <cmath>

#include "anim/animation_utility.h"
#include "anim/yield_utility.h"
#include "effects/reduced_motion.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/ui/rect_transform.h"

ENGINE_REGISTER_COMPONENT(JumpSpinAnimation, "JumpSpinAnimation")
ENGINE_REGISTER_METHOD(JumpSpinAnimation, "Display", &JumpSpinAnimation::Display)

namespace {
constexpr float kDisplayDelay = 2.0f;  // from the start to the hop
}  // namespace

void JumpSpinAnimation::Reflect(engine::FieldList<JumpSpinAnimation>& fields) {
    fields.Field("jumpHeight", &JumpSpinAnimation::jumpHeight)
        .Field("duration", &JumpSpinAnimation::duration)
        .Field("animationCurve", &JumpSpinAnimation::animationCurve)
        .Field("scale", &JumpSpinAnimation::scale);
}

void JumpSpinAnimation::OnAfterDeserialize() { YieldUtility::Prewarm({kDisplayDelay}); }

void JumpSpinAnimation::Start() { StartCoroutine(DisplayAfterDelay()); }

engine::Task JumpSpinAnimation::DisplayAfterDelay() {
    co_await YieldUtility::GetWaitForSeconds(kDisplayDelay);
    Display();
}

void JumpSpinAnimation::Display() {
    if (ReducedMotion::On()) return;
    engine::Transform& t = transform();
    startPosition = StartPosition();
    startRotation = t.rotation();
    jumpPosition = startPosition + engine::Vector3(0.0f, jumpHeight, 0.0f);
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float time, float progress) { AnimateButton(time, progress); },
        [this] {
            if (engine::RectTransform* rect = Element()) {
                rect->SetAnchoredPosition(engine::Vector2(startPosition));
            } else {
                transform().SetPosition(startPosition);
            }
            transform().SetRotation(startRotation);
            transform().SetLocalScale(engine::Vector3(1.0f));
        },
        false);
}

void JumpSpinAnimation::AnimateButton(float t, float progress) {
    engine::Transform& transform = this->transform();
    transform.SetLocalScale(engine::Vector3(1.0f) + (scale - engine::Vector3(1.0f)) * progress);
    // A whole number of turns is no turn at all, so t = 1 lands exactly on the start rotation.
    const float turn = std::fmod(t * 360.0f, 360.0f) * engine::kDegToRad;
    transform.SetRotation(startRotation * glm::angleAxis(turn, engine::Vector3(0.0f, 1.0f, 0.0f)));
    const engine::Vector3 position = startPosition + (jumpPosition - startPosition) * progress;
    if (engine::RectTransform* rect = Element()) {
        rect->SetAnchoredPosition(engine::Vector2(position));
    } else {
        transform.SetLocalPosition(position);
    }
}

engine::RectTransform* JumpSpinAnimation::Element() const {
    return sceneObject() ? sceneObject()->GetComponent<engine::RectTransform>() : nullptr;
}

engine::Vector3 JumpSpinAnimation::StartPosition() const {
    if (const engine::RectTransform* rect = Element()) return engine::Vector3(rect->anchoredPosition(), 0.0f);
    return transform().position();
}
