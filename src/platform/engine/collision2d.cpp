#include "platform/engine/collision2d.h"

#include "platform/engine/collider2d.h"

namespace engine {

const std::string& Collision2D::tag() const {
    static const std::string untagged = "Untagged";
    return collider ? collider->tag() : untagged;
}

}  // namespace engine
