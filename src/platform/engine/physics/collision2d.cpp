#include "platform/engine/physics/collision2d.h"

#include "platform/engine/physics/collider2d.h"

namespace engine {

const std::string& Collision2D::tag() const {
    static const std::string untagged = "Untagged";
    return collider ? collider->tag() : untagged;
}

}  // namespace engine
