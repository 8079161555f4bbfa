#include "platform/engine/physics/rigidbody2d.h"

#include <box2d/b2_body.h>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/internal/physics_math.h"
#include "platform/engine/physics/internal/physics_world2d_impl.h"
#include "platform/engine/core/scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody2D, "Rigidbody2D")

void FieldTraits<RigidbodyType2D>::Read(const nlohmann::json& j, RigidbodyType2D& out, const FieldReader& r) {
    const char* expected = "\"dynamic\", \"kinematic\" or \"static\"";
    if (!j.is_string()) r.Expected(expected, j);
    const std::string& name = j.get_ref<const std::string&>();
    if (name == "dynamic") {
        out = RigidbodyType2D::Dynamic;
    } else if (name == "kinematic") {
        out = RigidbodyType2D::Kinematic;
    } else if (name == "static") {
        out = RigidbodyType2D::Static;
    } else {
        r.Expected(expected, j);
    }
}

void Rigidbody2D::Reflect(FieldList<Rigidbody2D>& fields) {
    fields.Field("bodyType", &Rigidbody2D::bodyType_)
        .Field("mass", &Rigidbody2D::mass_)
        .Field("gravityScale", &Rigidbody2D::gravityScale_)
        .Field("linearDrag", &Rigidbody2D::linearDrag_)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation_)
        .Field("bullet", &Rigidbody2D::bullet_);
}

namespace {
bool Refused(const Rigidbody2D& body, const char* what, Vector2 value) {
    if (IsFinite(value)) return false;
    Debug::Log("Rigidbody2D on '{}': refused a non-finite {} ({}, {})", body.sceneObject()->name(), what, value.x,
               value.y);
    return true;
}

bool Refused(const Rigidbody2D& body, const char* what, float value) {
    if (IsFinite(value)) return false;
    Debug::Log("Rigidbody2D on '{}': refused a non-finite {} ({})", body.sceneObject()->name(), what, value);
    return true;
}

bool RefusedNegative(const Rigidbody2D& body, const char* what, float value) {
    if (Refused(body, what, value)) return true;
    if (value >= 0.0f) return false;
    Debug::Log("Rigidbody2D on '{}': refused a negative {} ({})", body.sceneObject()->name(), what, value);
    return true;
}
}  // namespace

void Rigidbody2D::OnEnable() {
    // Values from a scene file are checked here, where a setter would have checked them.
    if (!(mass_ > 0.0f) || !IsFinite(mass_)) {
        Debug::Log("Rigidbody2D on '{}': mass {} is not positive; using 1", sceneObject()->name(), mass_);
        mass_ = 1.0f;
    }
    if (linearDrag_ < 0.0f) linearDrag_ = 0.0f;
    if (angularDrag_ < 0.0f) angularDrag_ = 0.0f;
    world_ = &PhysicsWorld2D::Of(scene());
    world_->impl_->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld2D* world = std::exchange(world_, nullptr)) world->impl_->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    if (body_) world_->impl_->ConfigureBody(*this);
}

void Rigidbody2D::SetMass(float mass) {
    if (Refused(*this, "mass", mass)) return;
    if (!(mass > 0.0f)) {
        Debug::Log("Rigidbody2D on '{}': refused a mass that is not positive ({})", sceneObject()->name(), mass);
        return;
    }
    mass_ = mass;
    if (body_) world_->impl_->ApplyMass(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (Refused(*this, "gravity scale", scale)) return;
    gravityScale_ = scale;
    if (body_) world_->impl_->ConfigureBody(*this);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    if (RefusedNegative(*this, "linear drag", drag)) return;
    linearDrag_ = drag;
    if (body_) world_->impl_->ConfigureBody(*this);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (RefusedNegative(*this, "angular drag", drag)) return;
    angularDrag_ = drag;
    if (body_) world_->impl_->ConfigureBody(*this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (body_) world_->impl_->ConfigureBody(*this);
}

void Rigidbody2D::SetBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) body_->SetBullet(bullet);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    if (Refused(*this, "velocity", velocity)) return;
    if (body_) {
        body_->SetLinearVelocity(ToB2(velocity));
    } else {
        velocity_ = velocity;
    }
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refused(*this, "angular velocity", degreesPerSecond)) return;
    if (body_) {
        body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
    } else {
        angularVelocity_ = degreesPerSecond;
    }
}

float Rigidbody2D::rotation() const {
    return (body_ ? body_->GetAngle() : AngleOf(transform().rotation())) * kRadToDeg;
}

void Rigidbody2D::SetRotation(float degrees) {
    if (Refused(*this, "rotation", degrees)) return;
    if (body_) {
        world_->impl_->Teleport(*this, FromB2(body_->GetPosition()), degrees * kDegToRad);
    } else {
        transform().SetRotation(RotationOfAngle(degrees * kDegToRad));
    }
}

Vector2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : Vector2(transform().position());
}

void Rigidbody2D::SetPosition(Vector2 position) {
    if (Refused(*this, "position", position)) return;
    if (body_) {
        world_->impl_->Teleport(*this, position, body_->GetAngle());
    } else {
        Transform& t = transform();
        t.SetPosition({position.x, position.y, t.position().z});
    }
}

void Rigidbody2D::AddForce(Vector2 force) {
    if (Refused(*this, "force", force)) return;
    // Box2D clears forces after every step: the force acts over the next step only.
    if (body_) body_->ApplyForceToCenter(ToB2(force), true);
}

}  // namespace engine
