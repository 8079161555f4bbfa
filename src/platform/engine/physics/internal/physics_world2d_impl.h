// The inside of PhysicsWorld2D (internal to the physics code): the Box2D world, the bodies and
// colliders in it, how colliders find and change bodies, the per-step transform and shape
// synchronisation, and the delivery of contact events.
#pragma once

#include <box2d/b2_world.h>

#include <cstdint>
#include <vector>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/internal/collider_shape.h"
#include "platform/engine/physics/internal/contact_buffer.h"
#include "platform/engine/physics/physics_world2d.h"

namespace engine {

class PhysicsWorld2D::Impl {
public:
    /// How a collider's contacts end when its fixtures go.
    enum class Removal {
        Leaving,    // it leaves the world: its pairs end now, only the other sides hear of it
        Immediate,  // it stays but changes kind: its pairs end now on both sides
        Held,       // it is rebuilt or moves to another body: pairs still touching go on
    };

    Impl();

    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    /// Re-applies the body's type and settings to Box2D (the type may end and hold contacts).
    void ConfigureBody(Rigidbody2D& body);
    /// The designer's mass over the inertia of the colliders' densities.
    void ApplyMass(Rigidbody2D& body);

    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, Removal removal);
    /// Builds the collider again from scratch (its kind changed): its pairs end now.
    void Recreate(Collider2D& collider);
    /// Applies the collider's friction, bounciness and density to its fixtures and contacts.
    void UpdateSurface(Collider2D& collider);

    /// Teleports a body (its Box2D body and its transform) and wakes it.
    void Teleport(Rigidbody2D& body, Vector2 position, float angleRadians);

    void Step(Scene& scene);
    /// Delivers the buffered events, unless a delivery is already running (which then
    /// delivers them too).
    void Dispatch();

    ContactBuffer contacts;  // declared first: it outlives the world that calls it
    b2World world;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;

private:
    Rigidbody2D* NearestBody(const Collider2D& collider, const Rigidbody2D* excluded) const;
    void Attach(Collider2D& collider, Rigidbody2D* body);
    void Detach(Collider2D& collider, Removal removal);
    void CreateFixtures(Collider2D& collider, b2Body& body);
    void DestroyFixtures(Collider2D& collider);
    void Rebuild(Collider2D& collider, const ShapePlacement& placement);
    ShapePlacement PlacementOf(const Collider2D& collider) const;
    b2Body* BodyOf(const Collider2D& collider) const;
    void PushTransforms();
    void SyncShapes();
    void PullTransforms();
    void Deliver(const ContactEvent& event);
    void DeliverTo(Collider2D& self, Collider2D& other, const ContactEvent& event);

    ColliderShape scratch_;
    bool dispatching_ = false;
    Vector2 refusedGravity_{0.0f};
};

}  // namespace engine
