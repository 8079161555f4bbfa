// The process-wide cache of wait objects, so that frame tasks allocate nothing when they wait:
// one shared wait per duration, one end-of-frame wait and one next-physics-step wait.
#pragma once

#include <initializer_list>

#include "platform/engine/core/task.h"

class YieldUtility {
public:
    /// The shared wait for exactly `seconds` of game time (keys compared as floats, exactly).
    /// The first hundred durations take no heap: the cache is made with room for them.
    static const engine::WaitForSeconds& GetWaitForSeconds(float seconds);
    /// Makes the shared waits for these durations now. A component calls it when its scene is
    /// read (OnAfterDeserialize) for the durations it will wait, so that its first wait in play
    /// adds nothing to the cache.
    static void Prewarm(std::initializer_list<float> durations);
    static const engine::WaitForEndOfFrame& EndOfFrame() { return _endOfFrame; }
    static const engine::WaitForFixedUpdate& FixedUpdate() { return _fixedUpdate; }

private:
    static inline const engine::WaitForEndOfFrame _endOfFrame{};
    static inline const engine::WaitForFixedUpdate _fixedUpdate{};
};
