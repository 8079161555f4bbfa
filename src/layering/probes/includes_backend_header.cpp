// A game file that reaches for a backend header (one that itself includes no SDL): the layer
// wall refuses it.
#include "platform/backend/sdl/sdl_input.h"
