// A 2D rigid body (Box2D): dynamic, kinematic or static, with mass, gravity scale, drag and a
// one-step force. While it is enabled on an active object it carries the colliders of its
// object and of the descendants that have no nearer body; a dynamic body writes its position
// and rotation back into the transform after every physics step.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

/// Scene files name the type "dynamic", "kinematic" or "static".
template <>
struct FieldTraits<RigidbodyType2D> {
    static void Read(const nlohmann::json& j, RigidbodyType2D& out, const FieldReader& r);
};

class Rigidbody2D : public Component {
public:
    static void Reflect(FieldList<Rigidbody2D>& fields);

    /// Switching the type is allowed at any time outside a physics step. The contacts of the
    /// body end; pairs that still touch after the switch keep touching (no exit, no new enter),
    /// the others report their exit after the next physics step.
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    /// Total mass in kilograms; the colliders' densities only shape the inertia.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    bool bullet() const { return bullet_; }
    void SetBullet(bool bullet);

    /// Metres per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Degrees, counter-clockwise positive; setting it turns the body and its transform at once.
    float rotation() const;
    void SetRotation(float degrees);
    /// World position in metres; setting it teleports the body and its transform.
    Vector2 position() const;
    void SetPosition(Vector2 position);
    /// A force in newtons at the centre of mass that acts over the coming physics step only
    /// (when a frame runs several steps, only the first gets it). Wakes the body.
    void AddForce(Vector2 force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld2D;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool bullet_ = false;

    PhysicsWorld2D* world_ = nullptr;  // while enabled
    b2Body* body_ = nullptr;           // while enabled
    // The transform last pushed to or pulled from the body, and the body's pose then.
    Vector3 syncedPosition_{0.0f};
    Quaternion syncedRotation_ = kIdentityRotation;
    Vector2 bodyPosition_{0.0f};
    float bodyAngle_ = 0.0f;
    std::uint64_t pushedStamp_ = 0;  // the transform's chain stamp when last compared with the body
    // Kept while the body is out of the world, restored when it returns.
    Vector2 velocity_{0.0f};
    float angularVelocity_ = 0.0f;
};

}  // namespace engine
