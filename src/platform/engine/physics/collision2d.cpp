#include "platform/engine/physics/collision2d.h"

#include "platform/engine/physics/collider2d.h"

namespace engine {

namespace {
// Made before the program starts: a function's own static would be registered for destruction
// at its first call, which can allocate then.
const std::string kUntagged = "Untagged";
}  // namespace

const std::string& Collision2D::tag() const { return collider ? collider->tag() : kUntagged; }

}  // namespace engine
