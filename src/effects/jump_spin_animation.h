// Makes its object hop up by jumpHeight, swell to `scale` and turn once about its own up axis,
// then land on the pose it started from: two seconds after its first frame, and whenever
// Display is called. Hop and swell follow the curve; the turn is linear in time. Meant for an
// object without a parent (it writes world positions as local ones), or for a canvas element,
// which hops by its anchored position, in canvas units. Reduced motion skips it.
#pragma once

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/task.h"

namespace engine {
class RectTransform;
}

class JumpSpinAnimation : public engine::Component {
public:
    static void Reflect(engine::FieldList<JumpSpinAnimation>& fields);

    void OnAfterDeserialize() override;
    void Start() override;
    /// Captures the start pose and starts the animation.
    void Display();

private:
    engine::Task DisplayAfterDelay();
    void AnimateButton(float t, float progress);
    /// The object's RectTransform when it is a canvas element, else null.
    engine::RectTransform* Element() const;
    /// Where the hop starts: the anchored position of a canvas element, else the world position.
    engine::Vector3 StartPosition() const;

    float jumpHeight = 1.0f;
    float duration = 1.0f;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut();
    engine::Vector3 scale{1.0f};
    engine::Vector3 startPosition{0.0f};
    engine::Quaternion startRotation = engine::kIdentityRotation;
    engine::Vector3 jumpPosition{0.0f};
};
