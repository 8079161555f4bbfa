// Follows a target at the offset found on the first frame, closing the gap after all updates by
// spherical interpolation of positions, with optional axis locks and an optional look-at.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

class CameraFollowSlerp : public engine::Component {
public:
    static void Reflect(engine::FieldList<CameraFollowSlerp>& fields);

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::SceneObject> followTransform;
    bool lookAtFollowObject = false;
    float smoothFactor = 0.0f;  // the editor offers 0..10
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    engine::Vector3 cameraOffset{0.0f};
};
