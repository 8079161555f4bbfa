// Vector, rotation and colour types of the engine (GLM) and the few helpers the game expects
// beside them.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;  // red, green, blue, alpha in 0..1

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

/// Unclamped linear interpolation a + (b - a) * p: a p above 1 overshoots.
template <typename T>
T LerpUnclamped(const T& a, const T& b, float p) {
    return a + (b - a) * p;
}

/// Rotation from Euler angles in degrees, applied about z, then x, then y (q = qy * qx * qz).
Quaternion EulerDegrees(const Vector3& degrees);
/// The Euler angles in degrees (z, x, y order) of a rotation, each in [0, 360).
Vector3 ToEulerDegrees(const Quaternion& q);
/// Rotation about the z axis by the given degrees: the 2D turn of an object.
inline Quaternion RotationZ(float degrees) { return EulerDegrees({0.0f, 0.0f, degrees}); }

inline const Quaternion kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
