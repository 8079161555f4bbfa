// A game file that reaches for Box2D: must not compile (see tests/layering).
#include <box2d/box2d.h>
