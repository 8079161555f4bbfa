// The interpolation and smoothing helpers the engine offers game code beside GLM: vector slerp,
// normalised quaternion lerp, critically damped smoothing and looking at a point.
#pragma once

#include "platform/engine/core/math.h"

namespace engine {

/// Spherical interpolation of two vectors from the origin: the direction turns by the fraction
/// t of the angle between them, the length is interpolated linearly; t is clamped to 0..1.
Vector3 SlerpVector(const Vector3& from, const Vector3& to, float t);

/// Normalised linear interpolation of rotations along the shorter arc; t is clamped to 0..1.
Quaternion NlerpClamped(const Quaternion& from, const Quaternion& to, float t);

/// Critically damped smoothing towards `target` (Game Programming Gems 4, 1.10), with the
/// overshoot guard: the result never passes the target. `velocity` is carried between calls.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);

/// The rotation whose forward axis (+z) points along `direction`, with `up` as the up hint.
Quaternion LookRotation(const Vector3& direction, const Vector3& up = Vector3(0, 1, 0));

}  // namespace engine
