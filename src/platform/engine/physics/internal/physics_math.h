// Conversions between the engine's vectors and rotations and Box2D's (internal to the physics
// code), and the checks that keep non-finite values out of Box2D.
#pragma once

#include <box2d/b2_math.h>

#include <cmath>
#include <cstring>

#include "platform/engine/core/math.h"

namespace engine {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

/// The turn about z, in radians, of a rotation (the direction its x axis points in the plane).
inline float AngleOf(const Quaternion& q) {
    const Vector3 x = q * Vector3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}
inline Quaternion RotationOfAngle(float radians) { return glm::angleAxis(radians, Vector3(0.0f, 0.0f, 1.0f)); }

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// Bitwise equality: "unchanged since last time" must hold for NaN too, so that a refused value
/// is reported once, not every step.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
