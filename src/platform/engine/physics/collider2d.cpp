#include "platform/engine/physics/collider2d.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/internal/physics_math.h"
#include "platform/engine/physics/internal/physics_world2d_impl.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
/// A surface value that is not finite or negative is refused with a line; true if refused.
bool RefusedSurface(const Collider2D& collider, const char* what, float value) {
    if (IsFinite(value) && value >= 0.0f) return false;
    Debug::Log("Collider2D on '{}': refused the {} {}", collider.sceneObject()->name(), what, value);
    return true;
}
}  // namespace

void Collider2D::OnEnable() {
    // Values from a scene file are checked here, where a setter would have checked them.
    if (RefusedSurface(*this, "friction", friction_)) friction_ = 0.4f;
    if (RefusedSurface(*this, "bounciness", bounciness_)) bounciness_ = 0.0f;
    if (RefusedSurface(*this, "density", density_)) density_ = 1.0f;
    world_ = &PhysicsWorld2D::Of(scene());
    world_->impl_->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (PhysicsWorld2D* world = std::exchange(world_, nullptr)) {
        world->impl_->RemoveCollider(*this, PhysicsWorld2D::Impl::Removal::Leaving);
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return rigidbody_; }

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (world_) world_->impl_->Recreate(*this);
}

void Collider2D::SetOffset(Vector2 offset) {
    if (!IsFinite(offset)) {
        Debug::Log("Collider2D on '{}': refused a non-finite offset ({}, {})", sceneObject()->name(), offset.x, offset.y);
        return;
    }
    offset_ = offset;
    GeometryChanged();
}

void Collider2D::SetFriction(float friction) {
    if (RefusedSurface(*this, "friction", friction)) return;
    friction_ = friction;
    if (world_) world_->impl_->UpdateSurface(*this);
}

void Collider2D::SetBounciness(float bounciness) {
    if (RefusedSurface(*this, "bounciness", bounciness)) return;
    bounciness_ = bounciness;
    if (world_) world_->impl_->UpdateSurface(*this);
}

void Collider2D::SetDensity(float density) {
    if (RefusedSurface(*this, "density", density)) return;
    density_ = density;
    if (world_) world_->impl_->UpdateSurface(*this);
}

void Collider2D::RefuseShape(const char* type, const char* why) const {
    Debug::Log("{} on '{}': {}", type, sceneObject() ? sceneObject()->name() : std::string(), why);
}

}  // namespace engine
