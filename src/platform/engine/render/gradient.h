// A colour gradient over 0..1: colour keys and alpha keys, each interpolated linearly between
// its keys and held beyond the first and last. Line drawers colour their vertices with it.
// The keys are held in place (scene files give at most kMaxGradientKeys of each kind), so that
// copying a gradient, as every clone of a template does, allocates nothing.
#pragma once

#include <cstddef>

#include "platform/engine/core/math.h"
#include "platform/engine/core/small_vector.h"
#include "platform/engine/scenefile/field_traits.h"

namespace engine {

struct GradientColorKey {
    float time = 0.0f;
    Color color{1.0f};  // alpha ignored: alpha keys give the alpha
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
};

inline constexpr std::size_t kMaxGradientKeys = 8;

struct Gradient {
    SmallVector<GradientColorKey, kMaxGradientKeys> colorKeys;  // sorted by time
    SmallVector<GradientAlphaKey, kMaxGradientKeys> alphaKeys;  // sorted by time

    /// One colour (and its alpha) everywhere.
    static Gradient Solid(Color color);
    /// From `start` at 0 to `end` at 1, alphas included.
    static Gradient Between(Color start, Color end);

    /// The colour at t (clamped to 0..1). An empty gradient is opaque white.
    Color Evaluate(float t) const;
};

/// A gradient field (at most kMaxGradientKeys colours and alphas), in one of three forms:
///   "#rrggbb"                                    one colour
///   ["#ff0000", "#0000ff", ...]                 colours spread evenly over 0..1 (with their alphas)
///   {"colors": [[0, "#rrggbb"], [1, "#rrggbb"]], "alphas": [[0, 1], [1, 0.5]]}   explicit keys
template <>
struct FieldTraits<Gradient> {
    static void Read(const nlohmann::json& j, Gradient& out, const FieldReader& r);
};

}  // namespace engine
