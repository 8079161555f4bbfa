// Reads the two movement axes every frame and hands them to MoveTowardVector, which subclasses
// may override to move a body; this class itself moves nothing.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"

class RigidBodyCamera : public engine::Component {
public:
    static void Reflect(engine::FieldList<RigidBodyCamera>& fields);

    void Update() override;

protected:
    virtual void MoveTowardVector(float x, float y);

private:
    // The engine has no 3D bodies: `rb` names the object that would carry one. Neither field is read.
    engine::Ref<engine::SceneObject> rb;
    float speed = 0.0f;
};
