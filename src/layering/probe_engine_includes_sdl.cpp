// An engine file that reaches for SDL: must not compile, even with SDL's own include path.
#include <SDL.h>
