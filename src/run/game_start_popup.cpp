#include "run/game_start_popup.h"

#include "anim/yield_utility.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/ui/rect_transform.h"
#include "run/audio_manager.h"
#include "run/game_manager.h"
#include "services/achievements.h"
#include "services/leaderboard.h"

ENGINE_REGISTER_COMPONENT(SploofGame::GameStartPopUp, "GameStartPopUp")

namespace SploofGame {
namespace {
constexpr float kDisplayDelay = 0.5f;  // from the start to the slide in
constexpr float kWelcomeDelay = 2.0f;  // from the slide in to "Welcome!"

GameStartPopUp* Alive(engine::ObjectId popup) { return dynamic_cast<GameStartPopUp*>(engine::Object::Resolve(popup)); }
}  // namespace

void GameStartPopUp::Reflect(engine::FieldList<GameStartPopUp>& fields) {
    fields.Field("startPosition", &GameStartPopUp::startPosition)
        .Field("endPosition", &GameStartPopUp::endPosition)
        .Field("duration", &GameStartPopUp::duration)
        .Field("animationCurve", &GameStartPopUp::animationCurve)
        .Field("playButton", &GameStartPopUp::playButton)
        .Field("leaderboardButton", &GameStartPopUp::leaderboardButton)
        .Field("achievementsButton", &GameStartPopUp::achievementsButton)
        .Field("creditsButton", &GameStartPopUp::creditsButton)
        .Field("creditsURL", &GameStartPopUp::creditsURL);
}

GameStartPopUp& GameStartPopUp::Instance() {
    return _gamestartPopup.Get([](GameStartPopUp& bare) { Register(bare); });
}

void GameStartPopUp::OnAfterDeserialize() { YieldUtility::Prewarm({kDisplayDelay, kWelcomeDelay}); }

void GameStartPopUp::Start() { StartCoroutine(StartUp()); }

engine::Task GameStartPopUp::StartUp() {
    _gamestartPopup.Register(*this);
    Register(*this);
    co_await YieldUtility::GetWaitForSeconds(kDisplayDelay);
    Display();
    // The buttons may outlive this component (they need not sit on the panel): the handlers
    // hold its id and do nothing once it is gone. An id, unlike a Ref, fits in the handler's
    // own storage, so a click copies nothing to the heap.
    const engine::ObjectId self = id();
    if (playButton) playButton->onClick().AddListener([self] { if (auto* live = Alive(self)) live->Play(); });
    if (leaderboardButton) {
        leaderboardButton->onClick().AddListener([self] { if (auto* live = Alive(self)) live->DisplayLeaderBoard(); });
    }
    if (achievementsButton) {
        achievementsButton->onClick().AddListener([self] { if (auto* live = Alive(self)) live->DisplayAchievemnts(); });
    }
    if (creditsButton) creditsButton->onClick().AddListener([self] { if (auto* live = Alive(self)) live->OpenCredits(); });
    co_await YieldUtility::GetWaitForSeconds(kWelcomeDelay);
    Achievements::Instance().UnlockAchievement("Welcome!");
}

void GameStartPopUp::Play() {
    AudioManager::Instance().PlayButtonAudio();
    // An advert held back for the result comes before the run: the next press plays.
    if (GameManager::Instance().ShowHeldAdvert()) return;
    // The game manager of the moment of the click starts the run when the slide has ended.
    playedFor_ = &GameManager::Instance();
    Hide([this] { StartRun(); });
}

void GameStartPopUp::StartRun() {
    if (GameManager* live = playedFor_.get()) {
        live->StartGame();
    } else {
        engine::Debug::Log("GameStartPopUp: the game manager is gone; no run started");
    }
}

void GameStartPopUp::DisplayLeaderBoard() {
    AudioManager::Instance().PlayButtonAudio();
    Leaderboard::Instance().ShowLeaderboard();
}

void GameStartPopUp::DisplayAchievemnts() {
    AudioManager::Instance().PlayButtonAudio();
    Achievements::Instance().ShowAchievemenstUI();
}

void GameStartPopUp::OpenCredits() { engine::Application::OpenURL(creditsURL); }

void GameStartPopUp::Display() {
    AudioManager::Instance().PlayMenuShowAudio();
    if (!sceneObject()) {
        engine::Debug::Log("GameStartPopUp: no popup panel to slide in");
        return;
    }
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float progress) { AnimatePopup(t, progress); }, nullptr,
        false);
}

void GameStartPopUp::Hide(CompletionAction OnComplete) {
    AudioManager::Instance().PlayMenuShowAudio();
    if (!sceneObject()) {
        engine::Debug::Log("GameStartPopUp: no popup panel to slide out");
        if (OnComplete) OnComplete();
        return;
    }
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float progress) { AnimatePopup(t, progress); },
        std::move(OnComplete), true);
}

void GameStartPopUp::AnimatePopup(float, float progress) {
    const engine::Vector3 position = engine::LerpUnclamped(startPosition, endPosition, progress);
    if (auto* rect = sceneObject()->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({position.x, position.y});
}

}  // namespace SploofGame
