// A designer-keyed easing curve: keys of (time, value, in-tangent, out-tangent), evaluated by
// cubic Hermite interpolation between neighbouring keys and holding the end values outside them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/core/small_vector.h"

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at this key; infinite makes the segment a step
    float outTangent = 0.0f;  // slope leaving this key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (0, 0) to (1, 1).
    static AnimationCurve Linear();
    /// From (0, 0) to (1, 1), flat at both ends.
    static AnimationCurve EaseInOut();
    /// From (0, 0) past 1 and back to (1, 1): a motion that overshoots and settles.
    static AnimationCurve Overshoot();
    /// The built-in shapes by the names scene files use: "linear", "easeInOut", "overshoot".
    static std::optional<AnimationCurve> Named(std::string_view name);

    /// The curve's value at `time`; an empty curve is 0. Allocates nothing.
    float Evaluate(float time) const;

    const SmallVector<Keyframe, 4>& keys() const { return keys_; }

private:
    SmallVector<Keyframe, 4> keys_;  // sorted by time; in place up to 4, so copies allocate nothing
};

}  // namespace engine
