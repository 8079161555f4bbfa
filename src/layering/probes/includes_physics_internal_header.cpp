// A game file that reaches for the inside of the physics world, which includes Box2D: the
// layer wall refuses it.
#include "platform/engine/physics/internal/physics_world2d_impl.h"
