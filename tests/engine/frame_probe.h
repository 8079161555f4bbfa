// A scene system that writes the engine's own phases of each frame to the debug log, so that a
// test reads hooks, tasks and phases from one ordered log.
#pragma once

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_system.h"
#include "platform/engine/core/time.h"

namespace engine::testing {

class FrameProbe : public SceneSystem {
public:
    void FixedStep(Scene&) override { Debug::Log("FixedStep frame {}", Time::FrameCount()); }
    void BeginFrame(Scene&) override { Debug::Log("BeginFrame frame {}", Time::FrameCount()); }
    void Render(Scene&) override { Debug::Log("Render frame {}", Time::FrameCount()); }
    void EndFrame(Scene&) override { Debug::Log("EndFrame frame {}", Time::FrameCount()); }
};

}  // namespace engine::testing
