// One platform of the course: the first contact with the blob scores a point and turns its line
// to the reached colours; the wave leaves it in place when it is marked to stay.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/gradient.h"
#include "platform/engine/render/line_drawer.h"
#include "platform/engine/core/object.h"

namespace SploofGame {

class Platform : public engine::Component {
public:
    static void Reflect(engine::FieldList<Platform>& fields);

    /// True: the rising wave does not destroy this platform.
    bool doNotDestory = false;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    engine::Gradient start;  // the scene's line shows these colours until the platform is reached
    engine::Gradient reached;
    engine::Ref<engine::LineDrawer> line;
    bool hasReached = false;
};

}  // namespace SploofGame
