#include "menus/math_helpers_utility.h"

#include <cmath>

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
}  // namespace

engine::Vector2 MathHelpersUtility::RadianToVector2(float radian) { return {std::sin(radian), std::cos(radian)}; }

engine::Vector2 MathHelpersUtility::RadianToVector2(float radian, float length) {
    return RadianToVector2(radian) * length;
}

engine::Vector2 MathHelpersUtility::DegreeToVector2(float degree) {
    return RadianToVector2(degree * kDegreesToRadians);
}

engine::Vector2 MathHelpersUtility::DegreeToVector2(float degree, float length) {
    return DegreeToVector2(degree) * length;
}

float MathHelpersUtility::VectorToDegrees(engine::Vector2 vector) {
    return std::atan2(vector.y, vector.x) * kRadiansToDegrees - 90.0f;
}
