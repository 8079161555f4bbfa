#include "effects/camera_follow_slerp.h"

#include "platform/engine/core/interpolation.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"

ENGINE_REGISTER_COMPONENT(CameraFollowSlerp, "CameraFollowSlerp")

void CameraFollowSlerp::Reflect(engine::FieldList<CameraFollowSlerp>& fields) {
    fields.Field("followTransform", &CameraFollowSlerp::followTransform).Required()
        .Field("lookAtFollowObject", &CameraFollowSlerp::lookAtFollowObject)
        .Field("smoothFactor", &CameraFollowSlerp::smoothFactor)
        .Field("lockX", &CameraFollowSlerp::lockX)
        .Field("lockY", &CameraFollowSlerp::lockY)
        .Field("lockZ", &CameraFollowSlerp::lockZ);
}

void CameraFollowSlerp::Start() {
    cameraOffset = transform().position() - followTransform->transform().position();
}

void CameraFollowSlerp::LateUpdate() {
    const engine::Vector3 current = transform().position();
    const engine::Vector3 target = followTransform->transform().position();
    engine::Vector3 goal = target + cameraOffset;
    if (lockX) goal.x = current.x;
    if (lockY) goal.y = current.y;
    if (lockZ) goal.z = current.z;
    transform().SetPosition(engine::SlerpVector(current, goal, engine::Time::DeltaTime() * smoothFactor));
    if (lookAtFollowObject) transform().SetRotation(engine::LookRotation(target - transform().position()));
}
