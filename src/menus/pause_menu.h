// Pause in a course: the pause button in the top corner or the P key stops game time (physics,
// the wave, timed waits) and shows the overlay with Resume and Title; Resume or P goes on.
// Title is wired in the scene (it loads the title scene); leaving the scene lets time run again.
// With a game manager set, only a live run can be paused: between runs (the popup showing) the
// pause button is shown disabled and P does nothing.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/button.h"
#include "run/game_manager.h"

class PauseMenu : public engine::Component {
public:
    static void Reflect(engine::FieldList<PauseMenu>& fields);

    void Pause();
    void Resume();
    bool paused() const { return paused_; }
    /// A run is live (or no game manager is set): Pause may pause it.
    bool CanPause() const { return !gameManager || !gameManager->gamePaused; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Ref<engine::SceneObject> overlay;
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<SploofGame::GameManager> gameManager;
    bool paused_ = false;
    bool runLive_ = true;  // as the pause button last showed it
};
