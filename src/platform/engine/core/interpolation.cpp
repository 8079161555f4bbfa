#include "platform/engine/core/interpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Vector3 SlerpVector(const Vector3& from, const Vector3& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    const float length = fromLength + (toLength - fromLength) * t;
    if (fromLength == 0.0f || toLength == 0.0f) return from + (to - from) * t;

    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-6f) return a * length;

    // Opposite directions: any axis perpendicular to `a` is as good as another.
    Vector3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        axis = glm::cross(a, std::abs(a.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    const Quaternion turn = glm::angleAxis(angle * t, axis);
    return (turn * a) * length;
}

Quaternion NlerpClamped(const Quaternion& from, const Quaternion& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const Quaternion target = glm::dot(from, to) < 0.0f ? -to : to;
    const Quaternion mixed{from.w + (target.w - from.w) * t, from.x + (target.x - from.x) * t,
                           from.y + (target.y - from.y) * t, from.z + (target.z - from.z) * t};
    return glm::normalize(mixed);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float changeLength = glm::length(change);
    if (changeLength > maxChange && changeLength > 0.0f) change *= maxChange / changeLength;
    const Vector3 goal = current - change;

    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vector3 result = goal + (change + temp) * exp;

    // Overshoot guard: stop on the target instead of passing it.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : Vector3(0.0f);
    }
    return result;
}

Quaternion LookRotation(const Vector3& direction, const Vector3& up) {
    if (glm::length(direction) < 1e-6f) return kIdentityRotation;
    const Vector3 forward = glm::normalize(direction);
    Vector3 hint = up;
    if (glm::length(glm::cross(forward, hint)) < 1e-6f) hint = Vector3(0, 0, 1);
    return glm::quatLookAtLH(forward, hint);
}

}  // namespace engine
