#include "menus/pause_menu.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/input/input.h"

ENGINE_REGISTER_COMPONENT(PauseMenu, "PauseMenu")

void PauseMenu::Reflect(engine::FieldList<PauseMenu>& fields) {
    fields.Field("overlay", &PauseMenu::overlay).Required()
        .Field("pauseButton", &PauseMenu::pauseButton)
        .Field("resumeButton", &PauseMenu::resumeButton)
        .Field("gameManager", &PauseMenu::gameManager);
}

void PauseMenu::Awake() { overlay->SetActive(false); }

void PauseMenu::OnEnable() {
    if (pauseButton) pauseButton->onClick().AddListener([this] { Pause(); });
    if (resumeButton) resumeButton->onClick().AddListener([this] { Resume(); });
}

void PauseMenu::Update() {
    if (const bool live = CanPause(); live != runLive_) {
        runLive_ = live;
        if (pauseButton) pauseButton->SetInteractable(live);
    }
    if (!engine::Input::GetKeyDown(engine::KeyCode::P)) return;
    if (paused_) Resume();
    else Pause();
}

void PauseMenu::OnDisable() {
    if (pauseButton) pauseButton->onClick().RemoveAllListeners();
    if (resumeButton) resumeButton->onClick().RemoveAllListeners();
    if (paused_) {  // leaving the scene (or the pause switched off) while paused
        paused_ = false;
        engine::Time::SetTimeScale(1.0f);
    }
}

void PauseMenu::Pause() {
    if (paused_ || !CanPause()) return;
    paused_ = true;
    engine::Time::SetTimeScale(0.0f);
    overlay->SetActive(true);
    engine::Debug::Log("Game paused");
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    engine::Time::SetTimeScale(1.0f);
    overlay->SetActive(false);
    engine::Debug::Log("Game resumed");
}
