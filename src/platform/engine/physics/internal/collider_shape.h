// The Box2D shapes a collider builds for its fixtures (internal to the physics code): one
// circle, one convex polygon, or a run of two-sided edges.
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <vector>

namespace engine {

struct ColliderShape {
    enum class Kind { Circle, Polygon, Edges };

    Kind kind = Kind::Circle;
    b2CircleShape circle;
    b2PolygonShape polygon;
    std::vector<b2EdgeShape> edges;  // kept between builds so that a rebuild does not allocate

    int count() const { return kind == Kind::Edges ? static_cast<int>(edges.size()) : 1; }
    const b2Shape& shape(int i) const {
        switch (kind) {
            case Kind::Circle: return circle;
            case Kind::Polygon: return polygon;
            case Kind::Edges: break;
        }
        return edges[static_cast<std::size_t>(i)];
    }
};

}  // namespace engine
