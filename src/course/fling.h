// The player's slingshot controller on the blob: a drag shows the aim (the blob turned to face
// the throw and squashed, and a line laid along the force the release would add, after its
// clamp, that takes the full-power colour once more pull adds nothing on an axis), the release
// pushes the blob opposite to the drag with a per-axis clamped force, but only while the blob
// stands on a platform or left one less than 0.05 seconds ago. It also caps the blob's speed, bursts
// particles at the walls and counts the wall hits.
#pragma once

#include <memory>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/task.h"
#include "run/run_collaborators.h"

class Fling : public SploofGame::RunFling {
public:
    static void Reflect(engine::FieldList<Fling>& fields);

    static constexpr float MAX_SWIPE_TIME = 0.5f;
    /// Force per unit of swipe length (a swipe across the screen's width has length 1).
    float windForce = 1.0f;
    /// A release after a swipe no longer than this pushes nothing.
    static constexpr float MIN_SWIPE_DISTANCE = 0.05f;
    static inline bool swipedRight = false;
    static inline bool swipedLeft = false;
    static inline bool swipedUp = false;
    static inline bool swipedDown = false;
    bool debugWithArrowKeys = true;

    void StartGame() override;

    /// True while a fling may be aimed and released.
    bool CanJump() const { return canJump; }
    /// The releases that pushed the blob so far, and the force of the last one.
    int flingCount() const { return flingCount_; }
    engine::Vector2 lastFlingForce() const { return lastFlingForce_; }

    void OnAfterDeserialize() override;
    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;

private:
    float ClampedForce(float force) const;
    /// The force a release would add after the swipe `swipe`, each axis clamped.
    engine::Vector2 ReleaseForce(engine::Vector2 swipe) const;
    /// Lays the aim line along `force`, as the pull it equals, coloured for full power or not.
    void ShowAim(engine::Vector2 force, bool fullPower);
    /// The grace after leaving a platform.
    engine::Task CannotJump();
    void ScaleDirectionLine(const engine::Vector3& scale);
    void LimitSpeed();

    engine::Ref<engine::ParticleEmitter> _particleSystem;
    engine::Ref<engine::SceneObject> directionLine;
    float maxForce = 0.0f;
    engine::Vector2 startPos{0.0f};
    float startTime = 0.0f;
    engine::Ref<engine::Rigidbody2D> _rigidbody;
    engine::Vector3 playerstartPosition{0.0f};
    bool canJump = false;
    std::shared_ptr<const engine::AudioClip> hitWall;
    engine::Vector2 maxVelocity{0.0f};
    engine::TaskHandle stopJump;
    // World units of the aim line's local y axis per screen width of the pull the force equals.
    float aimLineScale = 1.0f;
    // The aim line's colour once a longer pull adds nothing on some axis.
    engine::Color fullPowerColor{1.0f, 0.83f, 0.16f, 1.0f};
    engine::Color aimColor_{1.0f};  // the line's own colour, below full power
    int flingCount_ = 0;
    engine::Vector2 lastFlingForce_{0.0f};
};
