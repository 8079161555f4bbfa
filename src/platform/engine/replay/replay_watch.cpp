#include "platform/engine/replay/replay_watch.h"

namespace engine {
namespace {
bool requested = false;
}  // namespace

void ReplayWatch::Request() { requested = true; }

bool ReplayWatch::TakeRequest() {
    const bool was = requested;
    requested = false;
    return was;
}

}  // namespace engine
