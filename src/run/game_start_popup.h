// The popup panel between runs: slides in shortly after start and after every game over, and
// offers Play (slide out, then start a run), the leaderboard, the achievements and a credits
// page. It unlocks "Welcome!" a little after every launch.
#pragma once

#include <string>

#include "anim/animation_utility.h"
#include "platform/engine/core/animation_curve.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/single_instance.h"
#include "run/run_collaborators.h"

namespace SploofGame {

class GameManager;

class GameStartPopUp : public RunPopup {
public:
    static void Reflect(engine::FieldList<GameStartPopUp>& fields);

    /// The registered instance; when none is alive, a bare one (on no scene object) is
    /// registered and returned.
    static GameStartPopUp& Instance();

    /// Slides the panel in.
    void Display() override;
    /// Slides the panel out, then runs `OnComplete` (optional).
    void Hide(CompletionAction OnComplete);

    void OnAfterDeserialize() override;
    void Start() override;

private:
    engine::Task StartUp();
    void Play();
    /// The end of Play's slide: the game manager of the click starts a run.
    void StartRun();
    void DisplayLeaderBoard();
    void DisplayAchievemnts();
    void OpenCredits();
    void AnimatePopup(float t, float progress);

    static inline engine::SingleInstance<GameStartPopUp> _gamestartPopup;
    engine::Vector3 startPosition{0.0f};
    engine::Vector3 endPosition{0.0f};
    float duration = 0.5f;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut();
    engine::Ref<engine::Button> playButton;
    engine::Ref<engine::Button> leaderboardButton;
    engine::Ref<engine::Button> achievementsButton;
    engine::Ref<engine::Button> creditsButton;
    std::string creditsURL;
    engine::Ref<GameManager> playedFor_;  // the game manager of the moment Play was clicked
};

}  // namespace SploofGame
