#include "run/game_manager.h"

#include <cstdint>
#include <string_view>

#include "anim/yield_utility.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/transform.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "run/audio_manager.h"
#include "run/counter.h"
#include "services/achievements.h"
#include "services/ads_manager.h"
#include "services/leaderboard.h"

namespace SploofGame {

using engine::Debug;
using mobileservices::MobileServicesRuntime;

ENGINE_REGISTER_COMPONENT(SploofGame::GameManager, "GameManager")

namespace {
constexpr float kPopupDelay = 1.0f;  // from a game over to the popup

struct Milestone {
    int score;
    const char* achievement;
};

constexpr Milestone kMilestones[] = {
    {5, "A Goo-d Start!"},
    {20, "On The Up And Up"},
    {30, "You're Gooing great!"},
    {50, "Gooooo You!"},
    {100, "Master Goof!"},
};

constexpr int kWallHitsAchievementCount = 100;
constexpr const char* kWallHitsAchievement = "No, no, Goo up, stupid";
constexpr int kGamesBetweenAdverts = 5;
}  // namespace

void GameManager::Reflect(engine::FieldList<GameManager>& fields) {
    fields.Field("gamePaused", &GameManager::gamePaused)
        .Field("_camera", &GameManager::_camera)
        .Field("platformSpawner", &GameManager::platformSpawner)
        .Field("highScoreAnimation", &GameManager::highScoreAnimation)
        .Field("scoreText", &GameManager::scoreText)
        .Field("highScoreText", &GameManager::highScoreText)
        .Field("gameCount", &GameManager::gameCount)
        .Field("splish", &GameManager::splish)
        .Field("wave", &GameManager::wave)
        .Field("recordKeyPrefix", &GameManager::recordKeyPrefix)
        .Field("reportsToLeaderboard", &GameManager::reportsToLeaderboard)
        .Field("gameOverResult", &GameManager::gameOverResult)
        .Field("advertDelay", &GameManager::advertDelay);
}

GameManager& GameManager::Instance() {
    return _gameManager.Get();
}

void GameManager::OnAfterDeserialize() { YieldUtility::Prewarm({kPopupDelay, advertDelay}); }

void GameManager::Awake() {
    if (!MobileServicesRuntime::IsInitialized()) MobileServicesRuntime::Initialize();
}

void GameManager::Start() {
    _gameManager.Register(*this);
    if (_camera) {
        cameraStartPosition = _camera->transform().position();
    } else {
        Debug::Log("GameManager: no camera; its start position stays (0, 0, 0)");
    }
    gamePaused = true;
    // The services that play reaches are made now rather than at their first use.
    Leaderboard::Instance();
    Achievements::Instance();
    LoadProgressRecord();
    // The handler holds a checked reference: the client outlives the scene.
    MobileServicesRuntime::GameServices().SubscribeSignInSucceeded([self = engine::Ref<GameManager>(this)] {
        if (GameManager* manager = self.get()) manager->LoadLeaderboardData();
    });
    UpdateHighScoreText();
}

void GameManager::StartGame() {
    if (RunSpawner* spawner = platformSpawner.get()) {
        spawner->StartGame();
    } else {
        Debug::Log("GameManager: no platform spawner; platforms not reset");
    }
    score = 0;
    gamePaused = false;
    bestBeforeRun_ = highScore;
    if (_camera) {
        _camera->transform().SetPosition(cameraStartPosition);
    } else {
        Debug::Log("GameManager: no camera; camera not moved back");
    }
    UpdateScoreText();
    if (RunWave* climbingWave = wave.get()) {
        climbingWave->StartWave();
    } else {
        Debug::Log("GameManager: no wave; wave not started");
    }
    if (RunFling* fling = splish.get()) {
        fling->StartGame();
    } else {
        Debug::Log("GameManager: no fling controller; blob not put back");
    }
}

void GameManager::EndGame() {
    WriteProgressRecord();
    if (reportsToLeaderboard && googleHighScore < highScore) Leaderboard::Instance().AddScoreToLeaderboard(highScore);
    Debug::Log("Game Count: {}", gameCount);
    gamePaused = true;
    StartCoroutine(DisplayPopup());
    if (deviceCounters_.gameCount > kGamesBetweenAdverts && displayAds) {
        gameCount = 0;
        deviceCounters_.gameCount = 0;
        deviceCounters_.Store();  // a launch after this game counts from 0 too
        if (AdsManager* ads = AdsManager::Instance.get()) {
            ads->ShowInterstitialAd(AdsManager::Showing::WhenAsked);
        } else {
            Debug::Log("GameManager: no AdsManager registered; no advert requested");
        }
    }
}

void GameManager::IncrementScore() {
    score = WrappingIncrement(score);
    Debug::Log("{}", score);
    UpdateScoreText();
    if (score > highScore) {
        if (overtookHighScore) {
            AudioManager::Instance().PlayHighScorePointsAudio();
        } else {
            overtookHighScore = true;
            AudioManager::Instance().PlayBeatHiScoreAudio();
        }
        highScore = score;
        UpdateHighScoreText();
        if (engine::ClipAnimation* animation = highScoreAnimation.get()) {
            Debug::Log("{}", animation->GetClipCount());
            animation->Play();
        } else {
            Debug::Log("GameManager: no high-score animation; not played");
        }
    } else {
        AudioManager::Instance().PlayPointsAudio();
    }
    for (const Milestone& milestone : kMilestones) {
        if (score == milestone.score) Achievements::Instance().UnlockAchievement(milestone.achievement);
    }
}

void GameManager::IncrementWallCollisions() {
    wallCollisions = WrappingIncrement(wallCollisions);
    deviceCounters_.wallCollisions = WrappingIncrement(deviceCounters_.wallCollisions);
    if (deviceCounters_.wallCollisions == kWallHitsAchievementCount) {
        Achievements::Instance().UnlockAchievement(kWallHitsAchievement);
    }
}

void GameManager::DisplayAds(bool displayAds) {
    Debug::Log("Display Ads: {}", displayAds ? "True" : "False");
    this->displayAds = displayAds;
}

void GameManager::LoadLeaderboardData() {
    if (!reportsToLeaderboard) return;
    // The answer comes in a later frame: the handler holds the manager's id and does nothing
    // once it is gone. An id, unlike a Ref, fits in the handler's own storage.
    Leaderboard::Instance().LoadFromLeaderboard(
        [self = id()](const std::string& leaderboardName, const std::optional<gameservices::LeaderboardScore>& entry) {
            if (auto* manager = dynamic_cast<GameManager*>(engine::Object::Resolve(self))) {
                manager->OnLocalUserScoreLoaded(leaderboardName, entry);
            }
        });
}

void GameManager::OnLocalUserScoreLoaded(const std::string& leaderboardName,
                                         const std::optional<gameservices::LeaderboardScore>& entry) {
    if (!entry) {
        Debug::Log("You don't have any score reported to leaderboard {}", leaderboardName);
        return;
    }
    // Values beyond the 32-bit range keep their low 32 bits.
    const int lowBits = static_cast<int>(static_cast<std::uint32_t>(entry->value));
    if (entry->value > static_cast<std::int64_t>(highScore)) highScore = lowBits;
    googleHighScore = lowBits;
    UpdateHighScoreText();
}

void GameManager::UpdateScoreText() {
    if (engine::TextLabel* label = scoreText.get()) {
        char text[16];
        const auto end = fmt::format_to_n(text, sizeof text, "{}", score).out;
        label->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    } else {
        Debug::Log("GameManager: no score label; score not shown");
    }
}

void GameManager::UpdateHighScoreText() {
    if (engine::TextLabel* label = highScoreText.get()) {
        char text[32];
        const auto end = fmt::format_to_n(text, sizeof text, "HighScore :  {}", highScore).out;
        label->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    } else {
        Debug::Log("GameManager: no high-score label; high score not shown");
    }
}

engine::Task GameManager::DisplayPopup() {
    AudioManager::Instance().playGameOverAudio();
    co_await YieldUtility::GetWaitForSeconds(kPopupDelay);
    if (RunWave* climbingWave = wave.get()) {
        climbingWave->StopWave();
    } else {
        Debug::Log("GameManager: no wave; wave not stopped");
    }
    if (GameOverResult* result = gameOverResult.get()) result->Show(score, highScore, score > bestBeforeRun_ && score >= highScore);
    if (RunPopup* popup = RunPopup::Registered()) {
        popup->Display();
    } else {
        Debug::Log("GameManager: no popup registered; popup not shown");
    }
    co_await YieldUtility::GetWaitForSeconds(advertDelay);
    ShowHeldAdvert();
}

bool GameManager::ShowHeldAdvert() {
    AdsManager* ads = AdsManager::Instance.get();
    return ads && ads->ShowHeldInterstitialAd();
}

void GameManager::SignOut() { MobileServicesRuntime::GameServices().SignOut(); }

}  // namespace SploofGame
