#include "run/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/ui/text_label.h"
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/read_text.h"
#include "support/record_digest.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using engine::PlayerPrefs;
using SploofGame::GameManager;
using Lines = std::vector<std::string>;

// The lines captured since `from`.
Lines LinesSince(std::size_t from) {
    const auto& all = Debug::Captured();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

class GameManagerTest : public support::RunSceneTest {
protected:
    // Loads the scene and runs its first second: the blob settles on the start platform, which
    // scores the point that any platform reached before Play scores.
    void Launch() {
        run_.emplace();
        run_->Seconds(1.0);
    }
    support::RunScene& run() { return *run_; }
    GameManager& manager() { return run_->Get<GameManager>("GameManager"); }
    std::string ScoreLabel() { return run_->Get<engine::TextLabel>("Canvas/Score").text(); }
    std::string HighScoreLabel() { return run_->Get<engine::TextLabel>("Canvas/HighScore").text(); }

    std::optional<support::RunScene> run_;
};

TEST_F(GameManagerTest, FirstFrameRegistersLoadsTheRecordAndShowsTheHighScore) {
    support::StoreRecord(17, 2, 40);
    run_.emplace();
    GameManager& bare = GameManager::Instance();  // before the scene's first frame
    EXPECT_EQ(bare.sceneObject(), nullptr);
    EXPECT_TRUE(bare.gamePaused);

    run_->Frames(1);
    EXPECT_EQ(&GameManager::Instance(), &manager());
    EXPECT_TRUE(manager().gamePaused);
    EXPECT_EQ(HighScoreLabel(), "HighScore :  17");
    EXPECT_FALSE(Debug::Contains(
        "Looks like the game data has been tampered with. Setting score to Zero. Will Attempt to load high score "
        "from leaderboard."));
    // The runtime was initialised when the scene was created; the sign-in is left to the client.
    EXPECT_EQ(run_->services.gameServices().calls, (Lines{"Initialize"}));
    EXPECT_EQ(run_->services.gameServices().signInHandlers.size(), 1u);
}

TEST_F(GameManagerTest, APlatformReachedBeforePlayScoresUntilStartGame) {
    Launch();
    EXPECT_EQ(ScoreLabel(), "1");
    EXPECT_TRUE(manager().gamePaused);

    const std::size_t mark = Debug::Captured().size();
    manager().StartGame();
    EXPECT_EQ(LinesSince(mark), (Lines{"RecordingSpawner: StartGame", "RecordingWave: StartWave"}));
    EXPECT_EQ(ScoreLabel(), "0");
    EXPECT_FALSE(manager().gamePaused);
}

TEST_F(GameManagerTest, StartGamePutsTheCameraAndTheBlobBack) {
    Launch();
    engine::SceneObject& camera = run().Object("Main Camera");
    engine::SceneObject& blob = run().Object("Blob");
    auto& body = run().Get<engine::Rigidbody2D>("Blob");
    camera.transform().SetPosition({0, 30, -10});
    blob.transform().SetPosition({2, 20, 0});
    blob.transform().SetRotation(engine::RotationZ(40));
    body.SetBodyType(engine::RigidbodyType2D::Static);  // as the wave leaves it
    run().Frames(2);

    manager().StartGame();
    EXPECT_EQ(camera.transform().position(), engine::Vector3(0, 3, -10));
    EXPECT_EQ(blob.transform().position(), engine::Vector3(0, 0.36f, 0));
    EXPECT_EQ(body.bodyType(), engine::RigidbodyType2D::Dynamic);
    // The body follows: it settles back on the start platform, upright.
    run().Seconds(0.5);
    EXPECT_NEAR(blob.transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(blob.transform().position().y, 0.35f, 0.01f);
    EXPECT_NEAR(std::remainder(body.rotation(), 360.0f), 0.0f, 1e-3f);
}

TEST_F(GameManagerTest, PointsPlayTheirCuesAndBeatTheHighScoreOncePerLaunch) {
    support::StoreRecord(10, 0, 0);
    Launch();
    engine::ClipAnimation& animation = run().Get<engine::ClipAnimation>("Canvas/HighScore");

    // First run: points up to the high score, the one that beats it, one more.
    manager().StartGame();
    run().audio();
    const std::size_t playedBefore = run().Played().size();
    for (int i = 1; i <= 10; ++i) manager().IncrementScore();
    EXPECT_EQ(HighScoreLabel(), "HighScore :  10");  // equal is not above
    EXPECT_FALSE(animation.isPlaying());

    std::size_t mark = Debug::Captured().size();
    manager().IncrementScore();
    EXPECT_EQ(LinesSince(mark), (Lines{"11", "PLaying high score audio.", "1"}));
    EXPECT_TRUE(animation.isPlaying());
    EXPECT_EQ(HighScoreLabel(), "HighScore :  11");

    mark = Debug::Captured().size();
    manager().IncrementScore();
    EXPECT_EQ(LinesSince(mark), (Lines{"12", "PLaying highscorepoints audio.", "1"}));
    EXPECT_EQ(ScoreLabel(), "12");
    EXPECT_EQ(HighScoreLabel(), "HighScore :  12");

    // Second run of the same launch: the first point above the high score already plays the
    // high-score-points cue.
    manager().StartGame();
    for (int i = 1; i <= 12; ++i) manager().IncrementScore();
    mark = Debug::Captured().size();
    manager().IncrementScore();
    EXPECT_EQ(LinesSince(mark), (Lines{"13", "PLaying highscorepoints audio.", "1"}));

    Lines expected(10, "point.wav");
    expected.push_back("beat_high_score.wav");
    expected.push_back("high_score_point.wav");
    expected.insert(expected.end(), 12, "point.wav");
    expected.push_back("high_score_point.wav");
    const Lines played = run().Played();
    EXPECT_EQ(Lines(played.begin() + static_cast<std::ptrdiff_t>(playedBefore), played.end()), expected);
}

TEST_F(GameManagerTest, MilestonesUnlockOnThePointThatReachesThem) {
    Launch();
    auto& unlocked = run().services.gameServices().unlocked;
    struct Run {
        int points;
        Lines unlocks;
    };
    const Run runs[] = {
        {49, {"A Goo-d Start!", "On The Up And Up", "You're Gooing great!"}},
        {100, {"A Goo-d Start!", "On The Up And Up", "You're Gooing great!", "Gooooo You!", "Master Goof!"}},
        {5, {"A Goo-d Start!"}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.points);
        unlocked.clear();
        manager().StartGame();
        for (int i = 0; i < r.points; ++i) manager().IncrementScore();
        EXPECT_EQ(unlocked, r.unlocks);
    }
}

TEST_F(GameManagerTest, TheHundredthWallHitEverRecordedUnlocksItsAchievementOnce) {
    support::StoreRecord(0, 0, 98);
    Launch();
    auto& unlocked = run().services.gameServices().unlocked;
    manager().IncrementWallCollisions();  // 99
    EXPECT_TRUE(unlocked.empty());
    manager().IncrementWallCollisions();  // 100
    EXPECT_EQ(unlocked, (Lines{"No, no, Goo up, stupid"}));
    manager().IncrementWallCollisions();  // 101
    EXPECT_EQ(unlocked.size(), 1u);
}

TEST_F(GameManagerTest, WallHitsAndTheGamesBeforeAnAdvertCountForTheDeviceAcrossCourses) {
    support::StoreRecord(0, 3, 60);  // Classic: three games, 60 wall hits
    Launch();
    for (int i = 0; i < 39; ++i) manager().IncrementWallCollisions();
    manager().StartGame();
    manager().EndGame();
    run().Seconds(1.5);
    EXPECT_TRUE(run().services.gameServices().unlocked.empty());

    // Calm keeps a record of its own, but the wall hits and the games go on from Classic's.
    nlohmann::json calm = nlohmann::json::parse(support::ReadText(support::kSmallRun));
    for (auto& object : calm["objects"]) {
        if (object["name"] == "GameManager") object["components"][0]["recordKeyPrefix"] = "SploofCalm";
    }
    const std::string file = support::UniqueTempPath("calm_run.json");
    std::ofstream(file) << calm.dump();
    run_.reset();
    Debug::StartCapture();
    run_.emplace(file);
    run_->Seconds(1.0);
    manager().IncrementWallCollisions();  // the device's 100th
    EXPECT_EQ(run().services.gameServices().unlocked, (Lines{"No, no, Goo up, stupid"}));
    for (int i = 0; i < 2; ++i) {  // the device's fifth and sixth games
        manager().StartGame();
        manager().EndGame();
        run().Seconds(1.5);
    }
    EXPECT_EQ(std::count(Debug::Captured().begin(), Debug::Captured().end(), "Showing an ineterstital Ad."), 1);

    EXPECT_EQ(PlayerPrefs::GetInt("SploofCalm.wallCollisions"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("SploofCalm.gameCount"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.wallCollisions"), 99);
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("SploofDevice.wallCollisions"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("SploofDevice.gameCount"), 0);  // set back with the advert
}

TEST_F(GameManagerTest, EndGameWritesReportsLogsPausesAndShowsThePopupASecondLater) {
    support::StoreRecord(3, 1, 7);
    Launch();
    manager().StartGame();
    for (int i = 0; i < 4; ++i) manager().IncrementScore();
    manager().IncrementWallCollisions();

    const std::size_t mark = Debug::Captured().size();
    const std::size_t played = run().Played().size();
    manager().EndGame();
    // The game-over cue runs inside EndGame, when its frame task starts.
    EXPECT_EQ(LinesSince(mark), (Lines{"Game Count: 2", "PLaying game over audio."}));
    EXPECT_TRUE(manager().gamePaused);
    EXPECT_EQ(run().Played().back(), "game_over.wav");
    EXPECT_EQ(run().Played().size(), played + 1);

    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.wallCollisions"), 8);
    EXPECT_EQ(PlayerPrefs::GetString("Sploof.GameString"), support::RecordDigest(4, 2, 8));
    // No leaderboard value has come back yet, so the high score is reported.
    EXPECT_EQ(run().services.gameServices().reportedScores, (std::vector<std::int64_t>{4}));

    run().Seconds(0.9);
    EXPECT_FALSE(Debug::Contains("RecordingWave: StopWave"));
    run().Seconds(0.2);
    EXPECT_EQ(LinesSince(mark + 2), (Lines{"RecordingWave: StopWave", "RecordingPopup: Display"}));
}

TEST_F(GameManagerTest, EveryFewGamesAnAdvertIsRequestedWhenAdvertsAreEnabled) {
    struct Case {
        bool displayAds;
        bool advertReady;
        Lines gameCounts;    // logged by three game overs in a row
        int requests;        // adverts asked for
        Lines shown;         // calls to the ads client
    };
    const Case cases[] = {
        {true, false, {"Game Count: 6", "Game Count: 1", "Game Count: 2"}, 1, {}},
        {true, true, {"Game Count: 6", "Game Count: 1", "Game Count: 2"}, 1, {"ShowInterstitialAd"}},
        {false, true, {"Game Count: 6", "Game Count: 7", "Game Count: 8"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayAds);
        PlayerPrefs::DeleteAll();
        support::StoreRecord(0, 5, 0);
        Debug::StartCapture();
        Launch();
        run().services.ads().ready = c.advertReady;
        if (!c.displayAds) {
            manager().DisplayAds(false);
            EXPECT_TRUE(Debug::Contains("Display Ads: False"));
        }
        Lines counts;
        for (int i = 0; i < 3; ++i) {
            manager().StartGame();
            const std::size_t mark = Debug::Captured().size();
            manager().EndGame();
            if (i == 0 && c.displayAds) {
                // The game-over cue starts with the popup task, before the advert is asked for.
                EXPECT_EQ(LinesSince(mark), (Lines{"Game Count: 6", "PLaying game over audio.",
                                                   "Showing an ineterstital Ad.",
                                                   c.advertReady ? "Ad is Ready." : "Ad is NOT Ready."}));
            }
            run().Seconds(1.5);
        }
        for (const std::string& line : Debug::Captured()) {
            if (line.rfind("Game Count: ", 0) == 0) counts.push_back(line);
        }
        EXPECT_EQ(counts, c.gameCounts);
        EXPECT_EQ(std::count(Debug::Captured().begin(), Debug::Captured().end(), "Showing an ineterstital Ad."),
                  c.requests);
        EXPECT_EQ(run().services.ads().calls, c.shown);
        // The store keeps the raised count of the first game over until the next one writes.
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), c.displayAds ? 2 : 8);
    }
}

TEST_F(GameManagerTest, DisplayAdsLogsItsValue) {
    Launch();
    manager().DisplayAds(false);
    manager().DisplayAds(true);
    EXPECT_TRUE(Debug::Contains("Display Ads: False"));
    EXPECT_TRUE(Debug::Contains("Display Ads: True"));
}

TEST_F(GameManagerTest, EachSignInLoadsTheLeaderboardScore) {
    struct Case {
        std::optional<std::int64_t> entry;
        std::string label;
        std::vector<std::int64_t> reportedAtGameOver;
    };
    const Case cases[] = {
        {25, "HighScore :  30", {30}},            // below: kept, and reported again
        {40, "HighScore :  40", {}},               // above: taken, nothing to report
        {30, "HighScore :  30", {}},               // equal: nothing to report
        {std::nullopt, "HighScore :  30", {30}},  // no entry: the log line only
        {(std::int64_t{1} << 32) + 7, "HighScore :  7", {}},  // beyond 32 bits: its low bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerPrefs::DeleteAll();
        support::StoreRecord(30, 0, 0);
        Debug::StartCapture();
        Launch();
        auto& services = run().services.gameServices();
        services.SignIn();
        ASSERT_EQ(services.pendingLoads.size(), 1u);
        EXPECT_EQ(services.pendingLoads.front().first, "High Score");
        services.AnswerScoreLoads(c.entry ? std::optional(gameservices::LeaderboardScore{*c.entry}) : std::nullopt);
        EXPECT_EQ(HighScoreLabel(), c.label);
        EXPECT_EQ(Debug::Contains("You don't have any score reported to leaderboard High Score"), !c.entry);

        manager().StartGame();
        manager().EndGame();
        EXPECT_EQ(services.reportedScores, c.reportedAtGameOver);
    }
}

TEST_F(GameManagerTest, ABareInstanceKeepsItsCountersAndSkipsWhatItLacks) {
    engine::Scene scene;  // no GameManager, AudioManager or AdsManager in it
    fakes::InstalledServices services;
    GameManager& bare = GameManager::Instance();
    EXPECT_EQ(bare.sceneObject(), nullptr);

    Debug::StartCapture();
    bare.IncrementScore();
    EXPECT_EQ(Debug::Captured(),
              (Lines{"1", "GameManager: no score label; score not shown", "PLaying high score audio.",
                     "AudioManager: no sound source; beatHighScore not played",
                     "GameManager: no high-score label; high score not shown",
                     "GameManager: no high-score animation; not played"}));

    for (int i = 0; i < 6; ++i) bare.EndGame();
    EXPECT_TRUE(Debug::Contains("Game Count: 6"));
    EXPECT_TRUE(Debug::Contains("GameManager: no AdsManager registered; no advert requested"));
    Debug::StartCapture();
    bare.EndGame();
    EXPECT_TRUE(Debug::Contains("Game Count: 1"));  // the count was set back all the same
    for (int i = 0; i < 90; ++i) scene.Frame(support::kFrameTime);
    EXPECT_TRUE(Debug::Contains("GameManager: no wave; wave not stopped"));
    EXPECT_TRUE(Debug::Contains("GameManager: no popup registered; popup not shown"));
}

}  // namespace
