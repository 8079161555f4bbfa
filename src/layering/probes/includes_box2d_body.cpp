// A game file that reaches for one Box2D header by its own name: the layer wall refuses it.
#include <box2d/b2_body.h>
