// Angles to directions and back, on the bearing convention of the menus: degrees clockwise from
// straight up, so 0 is (0, 1) and 90 is (1, 0). Single precision throughout.
#pragma once

#include "platform/engine/core/math.h"

class MathHelpersUtility {
public:
    /// (sin radian, cos radian).
    static engine::Vector2 RadianToVector2(float radian);
    static engine::Vector2 RadianToVector2(float radian, float length);
    static engine::Vector2 DegreeToVector2(float degree);
    static engine::Vector2 DegreeToVector2(float degree, float length);
    /// atan2(y, x) in degrees minus 90: counter-clockwise from up (the negated bearing).
    static float VectorToDegrees(engine::Vector2 vector);
};
