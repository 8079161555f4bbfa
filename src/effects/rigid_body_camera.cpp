#include "effects/rigid_body_camera.h"

#include "platform/engine/input/input.h"

ENGINE_REGISTER_COMPONENT(RigidBodyCamera, "RigidBodyCamera")

void RigidBodyCamera::Reflect(engine::FieldList<RigidBodyCamera>& fields) {
    fields.Field("rb", &RigidBodyCamera::rb).Field("speed", &RigidBodyCamera::speed);
}

void RigidBodyCamera::Update() {
    MoveTowardVector(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Verical"));
}

void RigidBodyCamera::MoveTowardVector(float, float) {}
