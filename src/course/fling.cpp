#include "course/fling.h"

#include <algorithm>
#include <cmath>

#include "anim/yield_utility.h"
#include "platform/engine/physics/collision2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/render/line_drawer.h"
#include "run/audio_manager.h"
#include "run/game_manager.h"

using engine::Debug;
using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(Fling, "Fling")

namespace {
constexpr double kAimThreshold = 0.1;
constexpr float kRestScale = 5.0f;
constexpr float kGraceSeconds = 0.05f;
}  // namespace

void Fling::Reflect(engine::FieldList<Fling>& fields) {
    fields.Field("windForce", &Fling::windForce)
        .Field("debugWithArrowKeys", &Fling::debugWithArrowKeys)
        .Field("_particleSystem", &Fling::_particleSystem)
        .Field("directionLine", &Fling::directionLine)
        .Field("maxForce", &Fling::maxForce)
        .Field("hitWall", &Fling::hitWall)
        .Field("maxVelocity", &Fling::maxVelocity)
        .Field("aimLineScale", &Fling::aimLineScale)
        .Field("fullPowerColor", &Fling::fullPowerColor);
}

void Fling::OnAfterDeserialize() { YieldUtility::Prewarm({kGraceSeconds}); }

void Fling::Awake() {
    playerstartPosition = transform().position();
    _rigidbody = sceneObject()->GetComponent<engine::Rigidbody2D>();
    if (!_rigidbody) Debug::Log("Fling: no Rigidbody2D on '{}'; the blob cannot be flung", sceneObject()->name());
    if (const engine::SceneObject* line = directionLine.get()) {
        if (const auto* drawer = line->GetComponent<engine::LineDrawer>()) aimColor_ = drawer->color();
    }
}

void Fling::Update() {
    swipedRight = swipedLeft = swipedUp = swipedDown = false;
    engine::Rigidbody2D* body = _rigidbody.get();

    if (engine::Input::TouchCount() > 0 && canJump) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        const auto screenWidth = static_cast<float>(engine::Screen::Width());
        if (touch.phase == engine::TouchPhase::Began) {
            startPos = touch.position / screenWidth;
            startTime = engine::Time::GameTime();
        }
        const Vector2 swipe = touch.position / screenWidth - startPos;
        const float length = glm::length(swipe);
        const Vector2 force = ReleaseForce(swipe);

        if (static_cast<double>(length) > kAimThreshold) {
            if (body) body->SetRotation(std::atan2(swipe.y, swipe.x) * engine::kRadToDeg + 90.0f);
            Vector3 scale = transform().localScale();
            scale.y = kRestScale / (0.25f * length + 1.0f);
            transform().SetLocalScale(scale);
            const Vector2 unclamped = glm::abs(swipe * windForce);
            ShowAim(force, std::max(unclamped.x, unclamped.y) >= maxForce);
        }

        if (touch.phase == engine::TouchPhase::Ended) {
            if (length <= MIN_SWIPE_DISTANCE) return;
            if (body) body->AddForce(force);
            ++flingCount_;
            lastFlingForce_ = force;
            ScaleDirectionLine(Vector3(0.0f));
        }
    } else {
        ScaleDirectionLine(Vector3(0.0f));
        transform().SetLocalScale(Vector3(kRestScale));
    }

    LimitSpeed();
}

void Fling::LimitSpeed() {
    engine::Rigidbody2D* body = _rigidbody.get();
    if (!body) return;
    const Vector2 velocity = body->velocity();
    if (glm::dot(velocity, velocity) > glm::dot(maxVelocity, maxVelocity)) {
        Debug::Log("MAX velocity = ({:.2f}, {:.2f})", velocity.x, velocity.y);
        body->SetVelocity(velocity * (0.99f * engine::Time::DeltaTime()));
    }
}

void Fling::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.tag() == "Wall") {
        if (_particleSystem) _particleSystem->Play();
    } else if (collision.tag() == "Platform") {
        stopJump.Stop();
        canJump = true;
    }
}

void Fling::OnCollisionExit2D(const engine::Collision2D& collision) {
    if (collision.tag() == "Wall") {
        // A wall hit is the blob leaving a wall; the wave freezing it (its body turned static)
        // also ends the contact, and is no hit.
        const engine::Rigidbody2D* body = _rigidbody.get();
        if (body && body->bodyType() != engine::RigidbodyType2D::Dynamic) return;
        if (_particleSystem) _particleSystem->Play();
        SploofGame::GameManager::Instance().IncrementWallCollisions();
        SploofGame::AudioManager::Instance().PlayWallcollision();
    } else if (collision.tag() == "Platform") {
        stopJump = StartCoroutine(CannotJump());
    }
}

void Fling::StartGame() {
    transform().SetPosition(playerstartPosition);
    transform().SetRotation(engine::kIdentityRotation);
    if (engine::Rigidbody2D* body = _rigidbody.get()) body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    canJump = true;
}

float Fling::ClampedForce(float force) const {
    // Tested low bound first, so that a negative maxForce gives a fixed value instead of an
    // empty range.
    if (force < -maxForce) return -maxForce;
    if (force > maxForce) return maxForce;
    return force;
}

Vector2 Fling::ReleaseForce(Vector2 swipe) const {
    const Vector2 force = -swipe * windForce;
    return {ClampedForce(force.x), ClampedForce(force.y)};
}

void Fling::ShowAim(Vector2 force, bool fullPower) {
    engine::SceneObject* line = directionLine.get();
    if (!line) return;
    // The line's local y axis is laid along the pull that the clamped force equals, in world
    // units, then expressed in the frame of the line's parent (the blob, turned to the swipe
    // and squashed), so that the drawn line points where the blob will go.
    const Vector2 pull = windForce != 0.0f ? force / windForce : Vector2(0.0f);
    engine::Transform& at = line->transform();
    const Vector3 origin = at.position();
    const Vector3 alongWorld(pull * aimLineScale, 0.0f);
    const engine::Transform* parent = at.parent();
    const Vector3 along = parent ? parent->InverseTransformPoint(origin + alongWorld) - parent->InverseTransformPoint(origin)
                                 : alongWorld;
    at.SetLocalRotation(engine::RotationZ(std::atan2(-along.x, along.y) * engine::kRadToDeg));
    at.SetLocalScale({1.0f, glm::length(Vector2(along)), 1.0f});
    if (auto* drawer = line->GetComponent<engine::LineDrawer>()) drawer->SetColor(fullPower ? fullPowerColor : aimColor_);
}

engine::Task Fling::CannotJump() {
    co_await YieldUtility::GetWaitForSeconds(kGraceSeconds);
    canJump = false;
}

void Fling::ScaleDirectionLine(const Vector3& scale) {
    if (engine::SceneObject* line = directionLine.get()) line->transform().SetLocalScale(scale);
}
