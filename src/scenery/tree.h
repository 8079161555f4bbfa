// A stylised tree for the title screen: a trunk and a crown in the designer's colours, a random
// size and turn when it is created, a gentle sway about its foot, and leaves falling from the
// crown now and then. It takes no part in a run.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/render/shape_renderer.h"

class Tree : public engine::Component {
public:
    static void Reflect(engine::FieldList<Tree>& fields);

    void Awake() override;
    void Update() override;

    /// The lean of the tree at rest, in degrees, chosen when it was created.
    float turn() const { return turn_; }

private:
    engine::Ref<engine::ShapeRenderer> trunk;
    engine::Ref<engine::ShapeRenderer> crown;
    engine::Ref<engine::ParticleEmitter> leaves;
    engine::Color trunkColor{0.55f, 0.35f, 0.2f, 1.0f};
    engine::Color crownColor{0.2f, 0.7f, 0.35f, 1.0f};
    float minSize = 0.8f;   // uniform scale, chosen in [minSize, maxSize]
    float maxSize = 1.2f;
    float maxTurn = 6.0f;   // degrees either way
    float swayAngle = 3.0f;  // degrees either way of the turn
    float swayPeriod = 4.0f;  // seconds
    float leafInterval = 1.5f;  // seconds of game time between falling leaves

    float turn_ = 0.0f;
    float sinceLeaf_ = 0.0f;
};
