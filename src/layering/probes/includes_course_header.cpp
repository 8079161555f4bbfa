// A run file that reaches for a course header: the layer wall refuses it (the run reaches the
// course only through run/run_collaborators.h).
#include "course/fling.h"
