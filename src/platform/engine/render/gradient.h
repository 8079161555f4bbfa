// A colour gradient over 0..1: colour keys and alpha keys, each interpolated linearly between
// its keys and held beyond the first and last. Line drawers colour their vertices with it.
// The keys are held in place (at most kMaxGradientKeys of each kind), so that copying a
// gradient, as every clone of a template does, allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

#include "platform/engine/scenefile/field_traits.h"
#include "platform/engine/core/math.h"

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

/// Up to kMaxGradientKeys keys of one kind, in order.
template <typename Key>
class GradientKeys {
public:
    GradientKeys() = default;
    GradientKeys(std::initializer_list<Key> keys) {
        for (const Key& key : keys) push_back(key);
    }

    void push_back(const Key& key) {
        if (count_ == kMaxGradientKeys) throw std::length_error("a gradient holds at most 8 keys of each kind");
        keys_[count_++] = key;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Key& operator[](std::size_t i) const { return keys_[i]; }
    Key* begin() { return keys_.data(); }
    Key* end() { return keys_.data() + count_; }
    const Key* begin() const { return keys_.data(); }
    const Key* end() const { return keys_.data() + count_; }
    const Key& front() const { return keys_[0]; }
    const Key& back() const { return keys_[count_ - 1]; }

private:
    std::array<Key, kMaxGradientKeys> keys_{};
    std::size_t count_ = 0;
};

struct Gradient {
    GradientKeys<GradientColorKey> colorKeys;  // sorted by time
    GradientKeys<GradientAlphaKey> alphaKeys;  // sorted by time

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
