// A part of the engine that the scene drives at fixed points of each frame (physics, input,
// rendering). Systems are owned by the scene and outlive every component in it.
//
// Within a phase, systems run in the order they were added to the scene (AddSystem, or the
// first use of an engine system such as InputSystem::Of or PhysicsWorld2D::Of); a system added
// during a phase runs in that phase too. The program's systems, in order: input, UI input,
// audio and drawing (added by its host), the service clients' frame system, physics (added by
// the scene load at its first body) and the autoplay bot.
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
    /// Whether the system stays when the scene unloads its content for another scene file (the
    /// devices and the input do; a physics world of the old scene's bodies does not).
    virtual bool KeptAcrossScenes() const { return true; }
};

}  // namespace engine
