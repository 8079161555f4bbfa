#include "scenery/tree.h"

#include <cmath>

#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"

ENGINE_REGISTER_COMPONENT(Tree, "Tree")

void Tree::Reflect(engine::FieldList<Tree>& fields) {
    fields.Field("trunk", &Tree::trunk)
        .Field("crown", &Tree::crown)
        .Field("leaves", &Tree::leaves)
        .Field("trunkColor", &Tree::trunkColor)
        .Field("crownColor", &Tree::crownColor)
        .Field("minSize", &Tree::minSize)
        .Field("maxSize", &Tree::maxSize)
        .Field("maxTurn", &Tree::maxTurn)
        .Field("swayAngle", &Tree::swayAngle)
        .Field("swayPeriod", &Tree::swayPeriod)
        .Field("leafInterval", &Tree::leafInterval);
}

void Tree::Awake() {
    if (trunk) trunk->SetColor(trunkColor);
    if (crown) crown->SetColor(crownColor);
    transform().SetLocalScale(engine::Vector3(engine::Random::Range(minSize, maxSize)));
    turn_ = engine::Random::Range(-maxTurn, maxTurn);
    transform().SetLocalRotation(engine::RotationZ(turn_));
}

void Tree::Update() {
    const float phase = engine::Time::GameTime() / swayPeriod * 6.2831853f;
    transform().SetLocalRotation(engine::RotationZ(turn_ + swayAngle * std::sin(phase)));
    sinceLeaf_ += engine::Time::DeltaTime();
    if (leaves && leafInterval > 0.0f && sinceLeaf_ >= leafInterval) {
        sinceLeaf_ -= leafInterval;
        leaves->Play();
    }
}
