// A local service client that the program drives from the main thread: at the start of every
// frame it delivers what it owes the game and shows or removes its screens in that frame's
// scene. ServicesFrameSystem calls it.
#pragma once

namespace engine {
class Scene;
}

namespace localclient {

class FrameDriven {
public:
    virtual ~FrameDriven() = default;
    /// The start of a frame of `scene` that came `seconds` (real time) after the previous one.
    virtual void BeginFrame(engine::Scene& scene, double seconds) = 0;
};

}  // namespace localclient
