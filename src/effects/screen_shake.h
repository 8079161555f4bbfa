// Trauma-driven shake of its own object: events add trauma (InduceStress), it drains at
// recoverySpeed per second, and every frame the object's local position and rotation are set
// from smooth noise scaled by trauma ^ traumaExponent. Put it on a camera under a holder that
// carries the camera's real position: at rest the object sits at its parent's origin.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

class ScreenShake : public engine::Component {
public:
    static void Reflect(engine::FieldList<ScreenShake>& fields);

    /// The component created last, or null when none was; never creates one.
    static ScreenShake* Instance() { return instance.get(); }

    /// trauma := clamp(trauma + stress, 0, 1); a negative stress calms the shake.
    void InduceStress(float stress);
    float Trauma() const { return trauma; }

    void Awake() override;
    void Update() override;

private:
    static inline engine::Ref<ScreenShake> instance;

    engine::Vector3 maximumTranslationShake{1.0f, 1.0f, 1.0f};
    engine::Vector3 maximumAngularShake{15.0f, 15.0f, 15.0f};
    float frequency = 25.0f;
    float traumaExponent = 1.0f;
    float recoverySpeed = 1.0f;
    float trauma = 0.0f;
    float seed = 0.0f;
};
