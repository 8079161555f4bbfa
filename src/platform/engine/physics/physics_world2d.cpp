#include "platform/engine/physics/internal/physics_world2d_impl.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/collision2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/internal/physics_math.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType BodyTypeOf(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: break;
    }
    return b2_staticBody;
}

bool HasOnlySensors(const b2Body& body) {
    if (!body.GetFixtureList()) return false;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (!f->IsSensor()) return false;
    }
    return true;
}

bool SameLayout(const SmallVector<b2Fixture*, 4>& fixtures, const ColliderShape& shape) {
    if (static_cast<int>(fixtures.size()) != shape.count()) return false;
    for (int i = 0; i < shape.count(); ++i) {
        if (fixtures[static_cast<std::size_t>(i)]->GetType() != shape.shape(i).GetType()) return false;
    }
    return true;
}

void CopyShape(const b2Shape& from, b2Shape& to) {
    switch (from.GetType()) {
        case b2Shape::e_circle:
            static_cast<b2CircleShape&>(to) = static_cast<const b2CircleShape&>(from);
            break;
        case b2Shape::e_polygon:
            static_cast<b2PolygonShape&>(to) = static_cast<const b2PolygonShape&>(from);
            break;
        case b2Shape::e_edge:
            static_cast<b2EdgeShape&>(to) = static_cast<const b2EdgeShape&>(from);
            break;
        default: break;
    }
}

bool PlacementIsFinite(const ShapePlacement& p) {
    return IsFinite(p.linear[0]) && IsFinite(p.linear[1]) && IsFinite(p.translation) && std::isfinite(p.radiusScale);
}

const std::string& NameOf(const Component& component) {
    static const std::string none;
    return component.sceneObject() ? component.sceneObject()->name() : none;
}

/// Pushes a moved transform to a body; false (with one log line per refused value) when the
/// transform holds non-finite values.
bool PushPose(b2Body& body, const Transform& transform, Vector3& syncedPosition, Quaternion& syncedRotation,
              const Component& owner) {
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (SameBits(position, syncedPosition) && SameBits(rotation, syncedRotation)) return false;
    syncedPosition = position;
    syncedRotation = rotation;
    const float angle = AngleOf(rotation);
    if (!IsFinite(Vector2(position)) || !std::isfinite(angle)) {
        Debug::Log("Physics: refused the non-finite position ({}, {}) of '{}'", position.x, position.y, NameOf(owner));
        return false;
    }
    body.SetTransform(ToB2(Vector2(position)), angle);
    body.SetAwake(true);
    return true;
}
}  // namespace

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld2D::~PhysicsWorld2D() = default;

PhysicsWorld2D& PhysicsWorld2D::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld2D>()) return *world;
    return scene.AddSystem<PhysicsWorld2D>();
}

void PhysicsWorld2D::FixedStep(Scene& scene) { impl_->Step(scene); }

int PhysicsWorld2D::bodyCount() const { return impl_->world.GetBodyCount(); }

int PhysicsWorld2D::contactCount() const { return impl_->contacts.pairCount(); }

PhysicsWorld2D::Impl::Impl() : world(b2Vec2(0.0f, -9.81f)) {
    world.SetContactListener(&contacts);
    // Room for a long run's bodies, so that adding them does not grow the lists.
    constexpr std::size_t kBodiesReserved = 512;
    bodies.reserve(kBodiesReserved);
    colliders.reserve(kBodiesReserved);
}

Rigidbody2D* PhysicsWorld2D::Impl::NearestBody(const Collider2D& collider, const Rigidbody2D* excluded) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        for (const auto& component : t->sceneObject().components()) {
            auto* body = dynamic_cast<Rigidbody2D*>(component.get());
            if (body && body != excluded && body->body_) return body;
        }
    }
    return nullptr;
}

b2Body* PhysicsWorld2D::Impl::BodyOf(const Collider2D& collider) const {
    return collider.rigidbody_ ? collider.rigidbody_->body_ : collider.ownBody_;
}

// --- bodies -------------------------------------------------------------------------------

void PhysicsWorld2D::Impl::AddBody(Rigidbody2D& rb) {
    const Transform& t = rb.transform();
    rb.syncedPosition_ = t.position();
    rb.syncedRotation_ = t.rotation();
    b2BodyDef def;
    def.type = BodyTypeOf(rb.bodyType_);
    if (IsFinite(Vector2(rb.syncedPosition_))) {
        def.position = ToB2(Vector2(rb.syncedPosition_));
        def.angle = AngleOf(rb.syncedRotation_);
    } else {
        Debug::Log("Physics: refused the non-finite position ({}, {}) of '{}'", rb.syncedPosition_.x,
                   rb.syncedPosition_.y, NameOf(rb));
    }
    rb.body_ = world.CreateBody(&def);
    rb.bodyPosition_ = FromB2(def.position);
    rb.bodyAngle_ = def.angle;
    bodies.push_back(&rb);
    ConfigureBody(rb);
    rb.body_->SetLinearVelocity(ToB2(rb.velocity_));
    rb.body_->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);

    // The colliders below it that had no nearer body move onto it.
    auto adopt = [this, &rb](auto& self, SceneObject& object) -> void {
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            auto* collider = dynamic_cast<Collider2D*>(object.components()[i].get());
            if (collider && collider->world_ && collider->rigidbody_ != &rb && NearestBody(*collider, nullptr) == &rb) {
                Detach(*collider, Removal::Held);
                Attach(*collider, &rb);
            }
        }
        for (Transform* child : object.transform().children()) self(self, child->sceneObject());
    };
    adopt(adopt, *rb.sceneObject());
}

void PhysicsWorld2D::Impl::RemoveBody(Rigidbody2D& rb) {
    b2Body* body = std::exchange(rb.body_, nullptr);
    rb.velocity_ = FromB2(body->GetLinearVelocity());
    rb.angularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
    contacts.BeginStructuralChange();
    world.DestroyBody(body);  // with its fixtures; pairs that touch again elsewhere go on
    contacts.EndStructuralChange();
    bodies.erase(std::find(bodies.begin(), bodies.end(), &rb));
    for (Collider2D* collider : colliders) {
        if (collider->rigidbody_ != &rb) continue;
        collider->fixtures_.clear();
        collider->rigidbody_ = nullptr;
        // A collider of a subtree going inactive leaves the world next: it needs no new body.
        // (One of a subtree being destroyed gets one for the moment: skipping it would change
        // Box2D's order of proxies and contacts, and with it how later runs play.)
        if (collider->sceneObject()->activeInHierarchy()) Attach(*collider, NearestBody(*collider, nullptr));
    }
    Dispatch();
}

void PhysicsWorld2D::Impl::ConfigureBody(Rigidbody2D& rb) {
    b2Body& body = *rb.body_;
    // A static or kinematic body with only triggers becomes a weightless dynamic body: Box2D
    // lets only a dynamic body's sensors see static colliders.
    const bool carrier = rb.bodyType_ != RigidbodyType2D::Dynamic && HasOnlySensors(body);
    const b2BodyType type = carrier ? b2_dynamicBody : BodyTypeOf(rb.bodyType_);
    if (body.GetType() != type) {
        contacts.BeginStructuralChange();
        body.SetType(type);
        // Box2D looks for the new pairs at the start of the next step only after a transform.
        body.SetTransform(body.GetPosition(), body.GetAngle());
        contacts.EndStructuralChange();
    }
    body.SetGravityScale(carrier ? 0.0f : rb.gravityScale_);
    body.SetLinearDamping(carrier ? 0.0f : rb.linearDrag_);
    body.SetAngularDamping(carrier ? 0.0f : rb.angularDrag_);
    body.SetSleepingAllowed(!carrier);
    body.SetBullet(rb.bullet_);
    const bool fixedRotation = carrier || rb.freezeRotation_;
    if (body.IsFixedRotation() != fixedRotation) body.SetFixedRotation(fixedRotation);
    ApplyMass(rb);
}

void PhysicsWorld2D::Impl::ApplyMass(Rigidbody2D& rb) {
    b2Body& body = *rb.body_;
    if (body.GetType() != b2_dynamicBody) return;
    body.ResetMassData();
    if (rb.bodyType_ != RigidbodyType2D::Dynamic) return;
    // The body's mass is the designer's; the densities only spread it.
    b2MassData data;
    body.GetMassData(&data);
    if (data.mass > 0.0f) {
        data.I *= rb.mass_ / data.mass;
    } else {
        data.center.SetZero();
        data.I = 0.0f;
    }
    data.mass = rb.mass_;
    body.SetMassData(&data);
}

void PhysicsWorld2D::Impl::Teleport(Rigidbody2D& rb, Vector2 position, float angle) {
    rb.body_->SetTransform(ToB2(position), angle);
    rb.body_->SetAwake(true);
    rb.bodyPosition_ = position;
    rb.bodyAngle_ = angle;
    Transform& t = rb.transform();
    t.SetPosition({position.x, position.y, t.position().z});
    t.SetRotation(RotationOfAngle(angle));
    rb.syncedPosition_ = t.position();
    rb.syncedRotation_ = t.rotation();
}

// --- colliders ----------------------------------------------------------------------------

void PhysicsWorld2D::Impl::AddCollider(Collider2D& collider) {
    colliders.push_back(&collider);
    Attach(collider, NearestBody(collider, nullptr));
}

void PhysicsWorld2D::Impl::RemoveCollider(Collider2D& collider, Removal removal) {
    Detach(collider, removal);
    colliders.erase(std::find(colliders.begin(), colliders.end(), &collider));
    Dispatch();
}

void PhysicsWorld2D::Impl::Recreate(Collider2D& collider) {
    Detach(collider, Removal::Immediate);
    Attach(collider, NearestBody(collider, nullptr));
    Dispatch();
}

void PhysicsWorld2D::Impl::Attach(Collider2D& collider, Rigidbody2D* rb) {
    collider.rigidbody_ = rb;
    b2Body* body = rb ? rb->body_ : nullptr;
    if (!body) {
        const Transform& t = collider.transform();
        collider.syncedPosition_ = t.position();
        collider.syncedRotation_ = t.rotation();
        b2BodyDef def;
        if (IsFinite(Vector2(collider.syncedPosition_))) {
            def.position = ToB2(Vector2(collider.syncedPosition_));
            def.angle = AngleOf(collider.syncedRotation_);
        } else {
            Debug::Log("Physics: refused the non-finite position ({}, {}) of '{}'", collider.syncedPosition_.x,
                       collider.syncedPosition_.y, NameOf(collider));
        }
        if (collider.isTrigger_) {
            // A trigger of its own is a weightless dynamic body moved by its transform, so that
            // it also sees static colliders.
            def.type = b2_dynamicBody;
            def.gravityScale = 0.0f;
            def.allowSleep = false;
            def.fixedRotation = true;
        }
        body = collider.ownBody_ = world.CreateBody(&def);
    }
    collider.builtPlacement_ = PlacementOf(collider);
    collider.placementStamp_ = 0;
    collider.pushedStamp_ = 0;
    collider.builtParent_ = collider.transform().parent();
    collider.geometryDirty_ = false;
    if (collider.BuildShape(collider.builtPlacement_, scratch_)) CreateFixtures(collider, *body);
    if (rb) ConfigureBody(*rb);
}

void PhysicsWorld2D::Impl::Detach(Collider2D& collider, Removal removal) {
    if (removal == Removal::Held) {
        contacts.BeginStructuralChange();
    } else {
        contacts.EndPairsOf(collider.id(), removal == Removal::Leaving);
    }
    DestroyFixtures(collider);
    if (collider.ownBody_) {
        world.DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    }
    if (removal == Removal::Held) contacts.EndStructuralChange();
    Rigidbody2D* rb = std::exchange(collider.rigidbody_, nullptr);
    if (rb && rb->body_) ConfigureBody(*rb);
}

void PhysicsWorld2D::Impl::CreateFixtures(Collider2D& collider, b2Body& body) {
    b2FixtureDef def;
    def.friction = collider.friction_;
    def.restitution = collider.bounciness_;
    def.density = collider.density_;
    def.isSensor = collider.isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    for (int i = 0; i < scratch_.count(); ++i) {
        def.shape = &scratch_.shape(i);
        collider.fixtures_.push_back(body.CreateFixture(&def));
    }
}

void PhysicsWorld2D::Impl::DestroyFixtures(Collider2D& collider) {
    b2Body* body = BodyOf(collider);
    for (b2Fixture* fixture : collider.fixtures_) body->DestroyFixture(fixture);
    collider.fixtures_.clear();
}

void PhysicsWorld2D::Impl::UpdateSurface(Collider2D& collider) {
    b2Body* body = BodyOf(collider);
    for (b2Fixture* fixture : collider.fixtures_) {
        fixture->SetFriction(collider.friction_);
        fixture->SetRestitution(collider.bounciness_);
        fixture->SetDensity(collider.density_);
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            if (contact->GetFixtureA() != fixture && contact->GetFixtureB() != fixture) continue;
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
    if (collider.rigidbody_) ApplyMass(*collider.rigidbody_);
}

ShapePlacement PhysicsWorld2D::Impl::PlacementOf(const Collider2D& collider) const {
    // Built from local values only, so that an unchanged hierarchy gives the same bits every
    // step however its bodies move.
    const SceneObject* bodyObject = collider.rigidbody_ ? collider.rigidbody_->sceneObject() : collider.sceneObject();
    glm::mat2 linear(1.0f);
    Vector2 translation(0.0f);
    Vector3 chainScale(1.0f);
    for (const Transform* t = &collider.transform(); t && &t->sceneObject() != bodyObject; t = t->parent()) {
        const Quaternion r = t->localRotation();
        const Vector3 s = t->localScale();
        const glm::mat2 local(Vector2(r * Vector3(s.x, 0.0f, 0.0f)), Vector2(r * Vector3(0.0f, s.y, 0.0f)));
        linear = local * linear;
        translation = local * translation + Vector2(t->localPosition());
        chainScale *= s;
    }
    const Vector3 bodyScale = bodyObject->transform().lossyScale();
    const glm::mat2 scale(bodyScale.x, 0.0f, 0.0f, bodyScale.y);
    const Vector3 own = bodyScale * chainScale;  // the collider object's world scale
    return {scale * linear, scale * translation, std::max(std::abs(own.x), std::abs(own.y))};
}

void PhysicsWorld2D::Impl::Rebuild(Collider2D& collider, const ShapePlacement& placement) {
    collider.builtPlacement_ = placement;
    collider.geometryDirty_ = false;
    if (!PlacementIsFinite(placement)) {
        Debug::Log("Physics: refused the non-finite scale or placement of the collider of '{}'", NameOf(collider));
        return;
    }
    b2Body* body = BodyOf(collider);
    const bool built = collider.BuildShape(placement, scratch_);
    if (built && SameLayout(collider.fixtures_, scratch_)) {
        // Same fixtures, new geometry: reshaped in place, so the contacts (and the game's
        // view of them) go on.
        for (int i = 0; i < scratch_.count(); ++i) {
            CopyShape(scratch_.shape(i), *collider.fixtures_[static_cast<std::size_t>(i)]->GetShape());
        }
        body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad phase
        body->SetAwake(true);
        if (collider.rigidbody_) ApplyMass(*collider.rigidbody_);
        return;
    }
    contacts.BeginStructuralChange();
    DestroyFixtures(collider);
    contacts.EndStructuralChange();
    if (built) CreateFixtures(collider, *body);
    if (collider.rigidbody_) ConfigureBody(*collider.rigidbody_);
}

// --- the step -----------------------------------------------------------------------------

void PhysicsWorld2D::Impl::PushTransforms() {
    // A transform whose chain stamp is the one last compared has the world pose it had then,
    // which the synced pose already holds: nothing to push.
    for (Rigidbody2D* rb : bodies) {
        b2Body& body = *rb->body_;
        const std::uint64_t stamp = rb->transform().chainStamp();
        if (stamp != rb->pushedStamp_ &&
            PushPose(body, rb->transform(), rb->syncedPosition_, rb->syncedRotation_, *rb)) {
            rb->bodyPosition_ = FromB2(body.GetPosition());
            rb->bodyAngle_ = body.GetAngle();
        }
        rb->pushedStamp_ = stamp;
        if (rb->bodyType_ == RigidbodyType2D::Static && body.GetType() == b2_dynamicBody) {
            body.SetLinearVelocity(b2Vec2_zero);  // a trigger carrier of a static body stays put
            body.SetAngularVelocity(0.0f);
        }
    }
    for (Collider2D* collider : colliders) {
        const std::uint64_t stamp = collider->transform().chainStamp();
        if (collider->ownBody_ && stamp != collider->pushedStamp_) {
            PushPose(*collider->ownBody_, collider->transform(), collider->syncedPosition_, collider->syncedRotation_,
                     *collider);
            collider->pushedStamp_ = stamp;
        }
    }
}

void PhysicsWorld2D::Impl::SyncShapes() {
    for (Collider2D* collider : colliders) {
        if (collider->transform().parent() != collider->builtParent_) {
            Detach(*collider, Removal::Held);
            Attach(*collider, NearestBody(*collider, nullptr));
            continue;
        }
        // The placement follows from the transforms up the chain and the body's object; the
        // latter is fixed while attached.
        const std::uint64_t stamp = collider->transform().chainStamp();
        if (!collider->geometryDirty_ && stamp == collider->placementStamp_) continue;
        const ShapePlacement placement = PlacementOf(*collider);
        if (collider->geometryDirty_ || !SameBits(placement, collider->builtPlacement_)) Rebuild(*collider, placement);
        collider->placementStamp_ = stamp;
    }
}

void PhysicsWorld2D::Impl::PullTransforms() {
    for (Rigidbody2D* rb : bodies) {
        const b2Body& body = *rb->body_;
        if (body.GetType() == b2_staticBody) continue;
        const Vector2 position = FromB2(body.GetPosition());
        const float angle = body.GetAngle();
        if (SameBits(position, rb->bodyPosition_) && SameBits(angle, rb->bodyAngle_)) continue;
        rb->bodyPosition_ = position;
        rb->bodyAngle_ = angle;
        Transform& t = rb->transform();
        t.SetPosition({position.x, position.y, rb->syncedPosition_.z});
        t.SetRotation(RotationOfAngle(angle));
        rb->syncedPosition_ = t.position();
        rb->syncedRotation_ = t.rotation();
    }
}

void PhysicsWorld2D::Impl::Step(Scene& scene) {
    const Vector2 gravity = scene.physicsSettings().gravity;
    if (IsFinite(gravity)) {
        world.SetGravity(ToB2(gravity));
    } else if (!SameBits(gravity, refusedGravity_)) {
        Debug::Log("Physics: refused the non-finite gravity ({}, {})", gravity.x, gravity.y);
    }
    refusedGravity_ = IsFinite(gravity) ? Vector2(0.0f) : gravity;
    PushTransforms();
    SyncShapes();
    world.Step(static_cast<float>(scene.clock().fixedStep()), kVelocityIterations, kPositionIterations);
    contacts.StepTaken();
    PullTransforms();
    Dispatch();
}

// --- events -------------------------------------------------------------------------------

void PhysicsWorld2D::Impl::Dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    struct Done {
        Impl& impl;
        ~Done() {
            impl.contacts.events().clear();
            impl.dispatching_ = false;
        }
    } done{*this};
    // By index: a handler that deactivates or rebuilds something appends to the same buffer.
    std::vector<ContactEvent>& events = contacts.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ContactEvent event = events[i];
        Deliver(event);
    }
}

void PhysicsWorld2D::Impl::Deliver(const ContactEvent& event) {
    auto* a = static_cast<Collider2D*>(Object::Resolve(event.a));
    auto* b = static_cast<Collider2D*>(Object::Resolve(event.b));
    if (!a || !b) return;
    if (!(event.leaving == event.a)) DeliverTo(*a, *b, event);
    if (!(event.leaving == event.b)) DeliverTo(*b, *a, event);
}

void PhysicsWorld2D::Impl::DeliverTo(Collider2D& self, Collider2D& other, const ContactEvent& event) {
    const Collision2D collision{&other, other.sceneObject(), other.rigidbody_, &self};
    auto notify = [&](SceneObject& object) {
        const auto& components = object.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& component = *components[i];
            if (!component.isActiveAndEnabled()) continue;
            if (event.trigger) {
                event.begin ? component.OnTriggerEnter2D(other) : component.OnTriggerExit2D(other);
            } else {
                event.begin ? component.OnCollisionEnter2D(collision) : component.OnCollisionExit2D(collision);
            }
        }
    };
    SceneObject* own = self.sceneObject();
    SceneObject* bodyObject = self.rigidbody_ ? self.rigidbody_->sceneObject() : nullptr;
    notify(*own);
    if (bodyObject && bodyObject != own) notify(*bodyObject);
}

}  // namespace engine
