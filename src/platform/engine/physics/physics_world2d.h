// The scene's 2D physics world: owns the Box2D world, steps it once per physics step of the
// scene's clock with the scene's gravity, keeps bodies and transforms in step, and delivers
// contact and trigger events after each step (never inside it).
//
// Physics components find it with PhysicsWorld2D::Of(scene), which adds one to a scene that
// has none, so no set-up is needed; a program that may create its first physics component from
// inside a system (a UI click) adds it up front, since a scene cannot take a new system while it
// walks its systems. Units are metres, kilograms and seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/scene_system.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Scene;

class PhysicsWorld2D : public SceneSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    /// The scene's world, added on first use.
    static PhysicsWorld2D& Of(Scene& scene);

    /// In order: moved transforms and changed scales reach their bodies and shapes, Box2D
    /// steps, dynamic bodies write their transforms, buffered events are delivered.
    void FixedStep(Scene& scene) override;
    bool KeptAcrossScenes() const override { return false; }

    /// Bodies in the Box2D world (bodies of Rigidbody2D components and of body-less colliders).
    int bodyCount() const;
    /// Collider pairs touching or overlapping now (a pair held over a body switch included).
    int contactCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
