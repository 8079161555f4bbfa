// The controller of the game's runs: starts a run after Play, ends it when the wave catches
// the blob, keeps the score and the counters that outlive a run (high score, games count, wall
// hits) with the progress record that stores them, keeps the two labels current, plays the
// point cues and the high-score animation, unlocks the milestone achievements, reports the high
// score to the leaderboard and decides when an interstitial advert is asked for.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/render/camera.h"
#include "platform/engine/render/clip_animation.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/single_instance.h"
#include "platform/engine/ui/text_label.h"
#include "platform/gameservices/game_services_client.h"
#include "run/device_counters.h"
#include "run/game_over_result.h"
#include "run/run_collaborators.h"

namespace SploofGame {

class GameManager : public engine::Component {
public:
    static void Reflect(engine::FieldList<GameManager>& fields);

    /// The registered instance; when none is alive, a new bare one (on no scene object, with
    /// adverts enabled and the game paused) is registered and returned.
    static GameManager& Instance();

    void StartGame();
    void EndGame();
    void IncrementScore();
    void IncrementWallCollisions();
    void DisplayAds(bool displayAds);
    /// Shows the advert held back at the last game over, if there is one; whether there was.
    bool ShowHeldAdvert();
    /// The run is left without a game over (the scene unloads, the program ends): the progress
    /// record keeps what a game over would have kept of it, the high score and the wall hits,
    /// with its digest. The games count counts the games that ended, so it stays. Writes
    /// nothing when the record already holds these values.
    void LeaveRun();
    /// The current run's score (the program's replays read it).
    int GetScore() const { return score; }

    void OnAfterDeserialize() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override { LeaveRun(); }
    void OnApplicationQuit() override { LeaveRun(); }

    /// True while no run is live.
    bool gamePaused = true;

private:
    void LoadLeaderboardData();
    void OnLocalUserScoreLoaded(const std::string& leaderboardName,
                                const std::optional<gameservices::LeaderboardScore>& score);
    void UpdateScoreText();
    void UpdateHighScoreText();
    engine::Task DisplayPopup();
    void SignOut();

    // The progress record (game_manager_record.cpp).
    void LoadProgressRecord();
    void WriteProgressRecord();
    // Stores the counters as they are, with their digest.
    void StoreProgressRecord();
    // The record's keys, made from recordKeyPrefix once (and again if it changes).
    struct RecordKeys {
        std::string prefix, highScore, gameCount, wallCollisions, digest;
    };
    const RecordKeys& recordKeys();
    // The digested text, written into `out` (its storage reused).
    static void WriteSource(std::string& out, int score, int games, int walls);
    // The record's digest, into recordDigest_.
    void Protect(int score, int games, int walls);

    int score = 0;
    int highScore = 0;
    int wallCollisions = 0;
    bool displayAds = true;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<RunSpawner> platformSpawner;
    engine::Vector3 cameraStartPosition{0.0f};
    engine::Ref<engine::ClipAnimation> highScoreAnimation;
    int googleHighScore = 0;
    static inline engine::SingleInstance<GameManager> _gameManager;
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::TextLabel> highScoreText;
    int gameCount = 0;
    engine::Ref<RunFling> splish;
    engine::Ref<RunWave> wave;
    bool overtookHighScore = false;
    // Each course keeps its own record: its keys are "<recordKeyPrefix>.highScore" and so on.
    std::string recordKeyPrefix = "Sploof";
    RecordKeys recordKeys_;
    bool recordKeysMade_ = false;
    // The digested text and the digest of the last record written, their storage reused.
    std::string recordSource_;
    std::string recordDigest_;
    // The high score and wall hits the stored record holds (as loaded, or as last written).
    int storedHighScore_ = 0;
    int storedWallCollisions_ = 0;
    // The wall hits and the games since the last advert, counted for the device across courses.
    DeviceCounters deviceCounters_;
    // Whether this course's high score goes to the leaderboard and is taken back from it.
    bool reportsToLeaderboard = true;
    // The popup's result line, told each run's score and whether it beat the best it began with.
    engine::Ref<GameOverResult> gameOverResult;
    // Seconds from the popup's return to the advert asked for at that game over: the result is
    // seen first.
    float advertDelay = 2.1f;
    int bestBeforeRun_ = 0;
};

}  // namespace SploofGame
