// 2D colliders (Box2D fixtures): box, circle, convex polygon and edge chain, each with an
// offset, a trigger flag and surface values. Sizes are in the object's local units and follow
// its world scale (rebuilt when that scale changes; a circle by the larger of |x| and |y|).
// A collider belongs to the Rigidbody2D on its object or on the nearest ancestor; with none, it
// gets a static body of its own (a trigger gets a body that sees static colliders too, so that
// a zone moved by its transform still reports platforms). It looks for its body again when
// bodies come or go and when its object gets another parent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/small_vector.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;
struct ColliderShape;

/// Where a collider's local geometry lands in its body's frame: a 2D linear map (the object's
/// scale and its rotation and position below the body's object) and a translation, plus the
/// factor for radii (the larger of the object's |x| and |y| world scale).
struct ShapePlacement {
    glm::mat2 linear{1.0f};
    Vector2 translation{0.0f};
    float radiusScale = 1.0f;

    Vector2 Apply(Vector2 local) const { return linear * local + translation; }
    friend bool operator==(const ShapePlacement&, const ShapePlacement&) = default;
};

class Collider2D : public Component {
public:
    /// A trigger reports enters and exits and does not push.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local units.
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    float density() const { return density_; }
    void SetDensity(float density);
    /// Solid only for what comes down onto it from above (world up): what rises through it, or
    /// is still more than half below its top, passes, and meets it (contact events) only once
    /// the contact holds. For platforms that the blob jumps up through.
    bool oneWay() const { return oneWay_; }
    void SetOneWay(bool oneWay) { oneWay_ = oneWay; }

    /// The body this collider moves with; null while it has a static body of its own or is
    /// out of the world.
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider2D() = default;
    /// Registers the shared designer fields of a subclass.
    template <typename T>
    static void ReflectCommon(FieldList<T>& fields) {
        fields.Field("isTrigger", &Collider2D::isTrigger_)
            .Field("offset", &Collider2D::offset_)
            .Field("friction", &Collider2D::friction_)
            .Field("bounciness", &Collider2D::bounciness_)
            .Field("density", &Collider2D::density_)
            .Field("oneWay", &Collider2D::oneWay_);
    }
    /// The Box2D shape of this collider placed in its body's frame; false (with a debug-log
    /// line) when the scaled geometry is degenerate.
    virtual bool BuildShape(const ShapePlacement& placement, ColliderShape& out) const = 0;
    /// The geometry changed: the shape is rebuilt before the next physics step.
    void GeometryChanged() { geometryDirty_ = true; }
    /// Writes why the shape cannot be built ("BoxCollider2D on 'Floor': <why>").
    void RefuseShape(const char* type, const char* why) const;

private:
    friend class PhysicsWorld2D;

    bool isTrigger_ = false;
    Vector2 offset_{0.0f};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    float density_ = 1.0f;
    bool oneWay_ = false;

    PhysicsWorld2D* world_ = nullptr;   // while enabled
    Rigidbody2D* rigidbody_ = nullptr;  // the body it belongs to, if any
    b2Body* ownBody_ = nullptr;         // the body of its own, when it has no Rigidbody2D
    SmallVector<b2Fixture*, 4> fixtures_;  // one per Box2D shape (an edge chain has several)
    bool geometryDirty_ = false;
    ShapePlacement builtPlacement_;     // what the fixtures were built for
    const Transform* builtParent_ = nullptr;  // its object's parent then: a new one may mean a new body
    // The transform last pushed to the body of its own.
    Vector3 syncedPosition_{0.0f};
    Quaternion syncedRotation_ = kIdentityRotation;
    // The transform's chain stamp when last compared with the body of its own, and when its
    // placement was last worked out (0: not since it was attached).
    std::uint64_t pushedStamp_ = 0;
    std::uint64_t placementStamp_ = 0;
};

class BoxCollider2D : public Collider2D {
public:
    static void Reflect(FieldList<BoxCollider2D>& fields);
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

protected:
    bool BuildShape(const ShapePlacement& placement, ColliderShape& out) const override;

private:
    Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D : public Collider2D {
public:
    static void Reflect(FieldList<CircleCollider2D>& fields);
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    bool BuildShape(const ShapePlacement& placement, ColliderShape& out) const override;

private:
    float radius_ = 0.5f;
};

/// A convex polygon of 3 to 8 points in order around it.
class PolygonCollider2D : public Collider2D {
public:
    static void Reflect(FieldList<PolygonCollider2D>& fields);
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    bool BuildShape(const ShapePlacement& placement, ColliderShape& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

/// An open chain of line segments through two or more points; solid from both sides.
class EdgeCollider2D : public Collider2D {
public:
    static void Reflect(FieldList<EdgeCollider2D>& fields);
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    bool BuildShape(const ShapePlacement& placement, ColliderShape& out) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
