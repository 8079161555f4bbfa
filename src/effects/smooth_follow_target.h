// Follows a target at the offset found on the first frame with critically damped smoothing.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

class SmoothFollowTarget : public engine::Component {
public:
    static void Reflect(engine::FieldList<SmoothFollowTarget>& fields);

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> target;
    float smoothTime = 0.3f;
    engine::Vector3 offset{0.0f};
    engine::Vector3 velocity{0.0f};
};
