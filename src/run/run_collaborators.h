// What a run asks of the scene's course and popup, as GameManager sees them: the platform
// spawner is rewound and the blob put back when a run starts, the wave is started with the run
// and stopped after a game over, and the popup between runs is shown again. The spawner, the
// blob's controller, the wave and the popup components derive from these; GameManager holds
// its designer references by these types.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace SploofGame {

class RunSpawner : public engine::Component {
public:
    /// Destroys the previous run's platforms and rewinds the spawn height.
    virtual void StartGame() = 0;
};

class RunFling : public engine::Component {
public:
    /// Puts the blob back at its start, upright, as a moving body that may be flung.
    virtual void StartGame() = 0;
};

class RunWave : public engine::Component {
public:
    /// Back to the start position, then climbing.
    virtual void StartWave() = 0;
    /// Stops and rises over the screen.
    virtual void StopWave() = 0;
};

class RunPopup : public engine::Component {
public:
    /// The popup that registered last, or null when none did or it has been destroyed.
    static RunPopup* Registered() { return registered_.get(); }

    /// Slides the popup in.
    virtual void Display() = 0;

protected:
    static void Register(RunPopup& popup) { registered_ = &popup; }

private:
    static inline engine::Ref<RunPopup> registered_;
};

}  // namespace SploofGame
