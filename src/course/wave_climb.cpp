#include "course/wave_climb.h"

#include "course/platform.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"
#include "run/game_manager.h"

ENGINE_REGISTER_COMPONENT(WaveClimb, "WaveClimb")

namespace {
const engine::AnimationCurve kStraightLine = engine::AnimationCurve::Linear();
constexpr float kRiseAboveCamera = 8.0f;
}  // namespace

void WaveClimb::Reflect(engine::FieldList<WaveClimb>& fields) {
    fields.Field("speed", &WaveClimb::speed)
        .Field("splish", &WaveClimb::splish).Required()
        .Field("yOffset", &WaveClimb::yOffset)
        .Field("startPosition", &WaveClimb::startPosition);
}

float WaveClimb::CameraHeight() const {
    // Without a main camera the wave measures against a camera that keeps its distance.
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->transform().position().y : transform().position().y + yOffset;
}

void WaveClimb::Start() {
    startPosition = transform().position();
    if (!engine::Camera::main()) engine::Debug::Log("WaveClimb: no main camera; the wave keeps its own pace");
    yOffset = CameraHeight() - startPosition.y;
}

void WaveClimb::Update() {
    engine::Vector3 position = transform().position();
    const float camera = CameraHeight();
    const float step = engine::Time::FixedDeltaTime();
    if (camera - position.y > yOffset) {
        position.y = camera - yOffset + 2.0f * step * currentSpeed;
    } else {
        position.y += currentSpeed * step;
    }
    transform().SetPosition(position);
}

void WaveClimb::OnTriggerEnter2D(const engine::Collider2D& other) {
    if (currentSpeed == 0.0f) return;
    if (other.CompareTag("Player")) {
        splish->transform().SetPosition(other.transform().position());
        SploofGame::GameManager::Instance().EndGame();
        splish->SetActive(true);
        if (auto* body = other.sceneObject()->GetComponent<engine::Rigidbody2D>()) {
            body->SetBodyType(engine::RigidbodyType2D::Static);
        }
    } else if (other.CompareTag("Platform")) {
        engine::Transform* root = other.transform().parent();
        auto* platform = root ? root->sceneObject().GetComponent<SploofGame::Platform>() : nullptr;
        if (platform && !platform->doNotDestory) scene().Destroy(root->sceneObject());
    }
}

void WaveClimb::StartWave() {
    splish->SetActive(false);
    engine::Vector3 position = transform().position();
    if (position.y > CameraHeight()) {
        position.y = kRiseAboveCamera;
        transform().SetPosition(position);
    }
    currentSpeed = 0.0f;
    ResetWave([this] { currentSpeed = speed; });
}

void WaveClimb::StopWave() {
    currentSpeed = 0.0f;
    currentPosition = transform().position();
    AnimationUtility::CreateAnimationCoRoutine(
        *this, 1.0f, kStraightLine, [this](float t, float progress) { AnimateWaveToTop(t, progress); }, nullptr, false);
}

void WaveClimb::ResetWave(CompletionAction onComplete) {
    currentPosition = transform().position();
    AnimationUtility::CreateAnimationCoRoutine(
        *this, 1.0f, kStraightLine, [this](float t, float progress) { AnimateWave(t, progress); },
        std::move(onComplete), false);
}

void WaveClimb::AnimateWave(float, float progress) {
    transform().SetPosition(engine::LerpUnclamped(currentPosition, startPosition, progress));
}

void WaveClimb::AnimateWaveToTop(float, float progress) {
    const engine::Vector3 here = transform().position();
    const engine::Vector3 target = engine::Vector3(here.x, CameraHeight(), here.z) + engine::Vector3(0, kRiseAboveCamera, 0);
    transform().SetPosition(engine::LerpUnclamped(currentPosition, target, progress));
}
