// The four collider shapes: their designer fields and how each builds its Box2D shapes.
#include <box2d/b2_common.h>

#include <cmath>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/internal/collider_shape.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/internal/physics_math.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D")
ENGINE_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D")
ENGINE_REGISTER_COMPONENT(PolygonCollider2D, "PolygonCollider2D")
ENGINE_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D")

namespace {
/// Box2D cannot collide features shorter than its linear slop: such a polygon is refused here
/// rather than silently replaced by Box2D.
bool SetPolygon(b2PolygonShape& polygon, const b2Vec2* points, int count) {
    float doubleArea = 0.0f;
    for (int i = 0; i < count; ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % count];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        if (b2Distance(a, b) <= b2_linearSlop) return false;
        doubleArea += b2Cross(a, b);
    }
    if (std::abs(doubleArea) * 0.5f <= b2_linearSlop * b2_linearSlop) return false;
    polygon.Set(points, count);
    return polygon.m_count >= 3;
}

bool AllFinite(const std::vector<Vector2>& points) {
    for (const Vector2& p : points) {
        if (!IsFinite(p)) return false;
    }
    return true;
}
}  // namespace

// --- box ----------------------------------------------------------------------------------

void BoxCollider2D::Reflect(FieldList<BoxCollider2D>& fields) {
    ReflectCommon(fields);
    fields.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vector2 size) {
    if (!IsFinite(size)) {
        Debug::Log("BoxCollider2D on '{}': refused a non-finite size ({}, {})", sceneObject()->name(), size.x, size.y);
        return;
    }
    size_ = size;
    GeometryChanged();
}

bool BoxCollider2D::BuildShape(const ShapePlacement& placement, ColliderShape& out) const {
    const Vector2 h = size_ * 0.5f;
    const Vector2 c = offset();
    const b2Vec2 corners[4] = {ToB2(placement.Apply(c + Vector2(-h.x, -h.y))),
                               ToB2(placement.Apply(c + Vector2(h.x, -h.y))),
                               ToB2(placement.Apply(c + Vector2(h.x, h.y))),
                               ToB2(placement.Apply(c + Vector2(-h.x, h.y)))};
    out.kind = ColliderShape::Kind::Polygon;
    if (SetPolygon(out.polygon, corners, 4)) return true;
    RefuseShape("BoxCollider2D", "the box is too small or too flat to collide");
    return false;
}

// --- circle -------------------------------------------------------------------------------

void CircleCollider2D::Reflect(FieldList<CircleCollider2D>& fields) {
    ReflectCommon(fields);
    fields.Field("radius", &CircleCollider2D::radius_);
}

void CircleCollider2D::SetRadius(float radius) {
    if (!IsFinite(radius)) {
        Debug::Log("CircleCollider2D on '{}': refused a non-finite radius ({})", sceneObject()->name(), radius);
        return;
    }
    radius_ = radius;
    GeometryChanged();
}

bool CircleCollider2D::BuildShape(const ShapePlacement& placement, ColliderShape& out) const {
    const float radius = radius_ * placement.radiusScale;
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        RefuseShape("CircleCollider2D", "the radius is not positive");
        return false;
    }
    out.kind = ColliderShape::Kind::Circle;
    out.circle.m_radius = radius;
    out.circle.m_p = ToB2(placement.Apply(offset()));
    return true;
}

// --- polygon ------------------------------------------------------------------------------

void PolygonCollider2D::Reflect(FieldList<PolygonCollider2D>& fields) {
    ReflectCommon(fields);
    fields.Field("points", &PolygonCollider2D::points_);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    if (!AllFinite(points)) {
        Debug::Log("PolygonCollider2D on '{}': refused non-finite points", sceneObject()->name());
        return;
    }
    points_ = std::move(points);
    GeometryChanged();
}

bool PolygonCollider2D::BuildShape(const ShapePlacement& placement, ColliderShape& out) const {
    const int count = static_cast<int>(points_.size());
    if (count < 3 || count > b2_maxPolygonVertices) {
        RefuseShape("PolygonCollider2D", "a polygon needs 3 to 8 points");
        return false;
    }
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) points[i] = ToB2(placement.Apply(offset() + points_[static_cast<std::size_t>(i)]));
    out.kind = ColliderShape::Kind::Polygon;
    if (SetPolygon(out.polygon, points, count)) return true;
    RefuseShape("PolygonCollider2D", "the polygon is too small or too flat to collide");
    return false;
}

// --- edge chain ---------------------------------------------------------------------------

void EdgeCollider2D::Reflect(FieldList<EdgeCollider2D>& fields) {
    ReflectCommon(fields);
    fields.Field("points", &EdgeCollider2D::points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    if (!AllFinite(points)) {
        Debug::Log("EdgeCollider2D on '{}': refused non-finite points", sceneObject()->name());
        return;
    }
    points_ = std::move(points);
    GeometryChanged();
}

bool EdgeCollider2D::BuildShape(const ShapePlacement& placement, ColliderShape& out) const {
    out.kind = ColliderShape::Kind::Edges;
    out.edges.clear();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const b2Vec2 a = ToB2(placement.Apply(offset() + points_[i]));
        const b2Vec2 b = ToB2(placement.Apply(offset() + points_[i + 1]));
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
        if (b2Distance(a, b) <= b2_linearSlop) continue;  // too short for Box2D to collide
        out.edges.emplace_back().SetTwoSided(a, b);
    }
    if (!out.edges.empty()) return true;
    RefuseShape("EdgeCollider2D", "the edge needs two points farther apart than 5 mm");
    return false;
}

}  // namespace engine
