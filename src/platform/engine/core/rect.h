// An axis-aligned rectangle given by its lower-left and upper-right corners (y up).
#pragma once

#include "platform/engine/core/math.h"

namespace engine {

struct Rect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    static Rect FromMinSize(Vector2 min, Vector2 size) { return {min, min + size}; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
