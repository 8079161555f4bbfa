// An engine file that reaches for SDL through the umbrella header: the layer wall refuses it.
#include <SDL.h>
