// A game file that reaches for one SDL header by its own name: the layer wall refuses it.
#include <SDL2/SDL_events.h>
