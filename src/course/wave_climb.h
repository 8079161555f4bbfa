// The rising wave that ends a run: climbs the shaft while a run is live, never falls further
// below the main camera than it started, destroys the platforms it passes and catches the blob.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

#include "anim/animation_utility.h"
#include "run/run_collaborators.h"

class WaveClimb : public SploofGame::RunWave {
public:
    static void Reflect(engine::FieldList<WaveClimb>& fields);

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(const engine::Collider2D& other) override;

    /// Hides the splash and glides back to the start, then climbs.
    void StartWave() override;
    /// Stops and rises to 8 units above the camera.
    void StopWave() override;
    /// Glides back to the start position within one second, then runs `onComplete`.
    void ResetWave(CompletionAction onComplete);

    float CurrentSpeed() const { return currentSpeed; }
    float YOffset() const { return yOffset; }
    engine::Vector3 StartPosition() const { return startPosition; }

private:
    void AnimateWave(float t, float progress);
    void AnimateWaveToTop(float t, float progress);
    float CameraHeight() const;

    float speed = 1.0f;
    engine::Ref<engine::SceneObject> splish;
    float yOffset = 0.0f;
    engine::Vector3 startPosition{0.0f};
    float currentSpeed = 0.0f;
    int score = 0;
    engine::Vector3 currentPosition{0.0f};
};
