// A part of the engine that the scene drives at fixed points of each frame (physics, input,
// rendering). Systems are owned by the scene and outlive every component in it.
#pragma once

namespace engine {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One physics step of the scene's fixed length.
    virtual void FixedStep(Scene&) {}
    /// Before the first-frame hooks and updates: this frame's input.
    virtual void BeginFrame(Scene&) {}
    /// After the late updates.
    virtual void Render(Scene&) {}
    /// After the deferred destroys, last thing in the frame.
    virtual void EndFrame(Scene&) {}
};

}  // namespace engine
