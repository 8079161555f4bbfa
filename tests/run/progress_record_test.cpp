#include "run/game_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/ui/text_label.h"
#include "run/record_salt.h"
#include "support/record_digest.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using engine::PlayerPrefs;
using SploofGame::GameManager;

constexpr const char* kTamperLine =
    "Looks like the game data has been tampered with. Setting score to Zero. Will Attempt to load high score "
    "from leaderboard.";

class ProgressRecordTest : public support::RunSceneTest {
protected:
    // One launch of the game: the scene's first frames. The blob is kept out of it, so that no
    // landing scores a point and the counters stay as the record gave them.
    void Launch() {
        run_.emplace();
        run_->Object("Blob").SetActive(false);
        run_->Frames(2);
    }
    GameManager& manager() { return run_->Get<GameManager>("GameManager"); }
    std::string HighScoreLabel() { return run_->Get<engine::TextLabel>("Canvas/HighScore").text(); }
    // Ends a run with the counters as they are: the record shows what was loaded.
    void GameOver() {
        manager().StartGame();
        manager().EndGame();
    }

    std::optional<support::RunScene> run_;
};

TEST_F(ProgressRecordTest, AFirstStartFindsNoDigestAndLogsTheTamperLine) {
    Launch();
    EXPECT_TRUE(Debug::Contains(kTamperLine));
    EXPECT_EQ(HighScoreLabel(), "HighScore :  0");
    EXPECT_FALSE(PlayerPrefs::HasKey("Sploof.GameString"));  // nothing is written back at load
}

TEST_F(ProgressRecordTest, TheStoredDigestIsCheckedAgainstTheStoredValues) {
    const std::string digest = support::RecordDigest(12, 4, 37);
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        int highScore, games, walls;
        std::string stored;
        bool passes;
    };
    const Case cases[] = {
        {"as written", 12, 4, 37, digest, true},
        {"upper-case digest", 12, 4, 37, upper, true},
        {"blank before", 12, 4, 37, " " + digest, false},
        {"blank after", 12, 4, 37, digest + " ", false},
        {"high score edited", 13, 4, 37, digest, false},
        {"games count edited", 12, 9, 37, digest, false},
        {"wall hits edited", 12, 4, 99, digest, false},
        {"digest missing", 12, 4, 37, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("Sploof.highScore", c.highScore);
        PlayerPrefs::SetInt("Sploof.gameCount", c.games);
        PlayerPrefs::SetInt("Sploof.wallCollisions", c.walls);
        if (!c.stored.empty()) PlayerPrefs::SetString("Sploof.GameString", c.stored);
        Debug::StartCapture();
        Launch();
        EXPECT_EQ(Debug::Contains(kTamperLine), !c.passes);
        EXPECT_EQ(HighScoreLabel(), "HighScore :  " + std::to_string(c.passes ? c.highScore : 0));
        // The games count and the wall hits keep the loaded values either way.
        GameOver();
        EXPECT_TRUE(Debug::Contains("Game Count: " + std::to_string(c.games + 1)));
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.wallCollisions"), c.walls);
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), c.passes ? c.highScore : 0);
    }
}

TEST_F(ProgressRecordTest, AGameOverWritesARecordThatPassesAtTheNextStart) {
    support::StoreRecord(0, 3, 5);
    Launch();
    manager().StartGame();
    manager().IncrementScore();
    manager().IncrementScore();
    manager().EndGame();
    // The digest of "s2g4w5 " and the salt, computed here with OpenSSL alone.
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("Sploof.GameString"), support::RecordDigest(2, 4, 5));

    Debug::StartCapture();
    Launch();
    EXPECT_FALSE(Debug::Contains(kTamperLine));
    EXPECT_EQ(HighScoreLabel(), "HighScore :  2");
}

TEST_F(ProgressRecordTest, AHighScoreResetByAFailedCheckIsWrittenBackValid) {
    PlayerPrefs::SetInt("Sploof.highScore", 500);
    Launch();
    ASSERT_TRUE(Debug::Contains(kTamperLine));
    GameOver();
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("Sploof.GameString"), support::RecordDigest(0, 1, 0));
}

TEST_F(ProgressRecordTest, TheCountSetBackForAnAdvertReachesTheStoreOnlyWithTheNextWrite) {
    support::StoreRecord(0, 5, 0);
    Launch();
    GameOver();  // stores 6, then sets the count to 0 and asks for an advert
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 6);

    Debug::StartCapture();
    Launch();
    EXPECT_FALSE(Debug::Contains(kTamperLine));
    GameOver();
    EXPECT_TRUE(Debug::Contains("Game Count: 7"));
}

TEST_F(ProgressRecordTest, ARecordWrittenUnderOneSaltFailsUnderAnother) {
    Launch();
    GameOver();
    ::setenv(SploofGame::kRecordSaltVariable, "Another sentence that this build keeps hidden", 1);
    Debug::StartCapture();
    Launch();
    EXPECT_TRUE(Debug::Contains(kTamperLine));
    GameOver();  // written again under the new salt: it passes under it
    Debug::StartCapture();
    Launch();
    EXPECT_FALSE(Debug::Contains(kTamperLine));
    ::unsetenv(SploofGame::kRecordSaltVariable);
}

TEST_F(ProgressRecordTest, ARunLeftWithoutAGameOverKeepsItsHighScoreAndWallHits) {
    struct Case {
        const char* what;
        void (*leave)(engine::Scene&);
    };
    const Case cases[] = {
        {"the program ends", [](engine::Scene& scene) { scene.ApplicationQuit(); }},
        {"the scene unloads (Title, Escape)", [](engine::Scene& scene) { scene.Unload(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::StoreRecord(4, 3, 10);
        Launch();
        manager().StartGame();
        for (int point = 0; point < 6; ++point) manager().IncrementScore();
        manager().IncrementWallCollisions();
        c.leave(run_->scene);
        // The games count counts the games that ended; the digest covers what is stored.
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), 6);
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.gameCount"), 3);
        EXPECT_EQ(PlayerPrefs::GetInt("Sploof.wallCollisions"), 11);
        EXPECT_EQ(PlayerPrefs::GetString("Sploof.GameString"), support::RecordDigest(6, 3, 11));
    }
}

TEST_F(ProgressRecordTest, LeavingWhatChangedNothingWritesNothing) {
    PlayerPrefs::SetInt("Sploof.highScore", 500);  // fails its check: the high score starts at 0
    Launch();
    manager().StartGame();
    run_->scene.ApplicationQuit();
    run_->scene.Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("Sploof.highScore"), 500);  // rewritten only by a game over
    EXPECT_FALSE(PlayerPrefs::HasKey("Sploof.GameString"));
}

TEST_F(ProgressRecordTest, TheRecordIsKeptInTheStoreFileUnderItsKeys) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sploof-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    PlayerPrefs::Open(dir);
    Launch();
    manager().StartGame();
    manager().IncrementScore();
    manager().EndGame();
    ASSERT_TRUE(PlayerPrefs::Save());

    const nlohmann::json file = nlohmann::json::parse(support::ReadText(dir / "prefs.json"));
    EXPECT_EQ(file, (nlohmann::json{{"Sploof.highScore", 1},
                                    {"Sploof.gameCount", 1},
                                    {"Sploof.wallCollisions", 0},
                                    {"Sploof.GameString", support::RecordDigest(1, 1, 0)},
                                    // beside the record: the counters kept for the device
                                    {"SploofDevice.gameCount", 1},
                                    {"SploofDevice.wallCollisions", 0}}));
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
