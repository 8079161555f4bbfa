#include "effects/smooth_follow_target.h"

#include <limits>

#include "platform/engine/core/interpolation.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"

ENGINE_REGISTER_COMPONENT(SmoothFollowTarget, "SmoothFollowTarget")

void SmoothFollowTarget::Reflect(engine::FieldList<SmoothFollowTarget>& fields) {
    fields.Field("target", &SmoothFollowTarget::target).Required().Field("smoothTime", &SmoothFollowTarget::smoothTime);
}

void SmoothFollowTarget::Start() { offset = transform().position() - target->transform().position(); }

void SmoothFollowTarget::Update() {
    const engine::Vector3 goal = target->transform().position() + offset;
    transform().SetPosition(engine::SmoothDamp(transform().position(), goal, velocity, smoothTime,
                                               std::numeric_limits<float>::infinity(), engine::Time::DeltaTime()));
}
