// The local game-services client on a bare scene: sign-in, the later-frame callbacks, the
// leaderboard and achievements with their files, the screens and the toasts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/input/back_button.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/text_label.h"
#include "services/local_services_fixture.h"

namespace {

using engine::Debug;
using gameservices::LocalGameServicesClient;
using services_test::ReadText;
using services_test::WriteText;
using Json = nlohmann::json;
// A score load that was answered, with no entry.
const std::optional<std::optional<std::int64_t>> kNoEntry{std::in_place, std::nullopt};

class LocalGameServicesTest : public services_test::LocalServicesTest {
protected:
    std::string Text(const std::string& path) {
        engine::SceneObject* object = scene_->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<engine::TextLabel>()->text() : "";
    }
    /// The score load's answer, once it has come.
    std::optional<std::optional<std::int64_t>> LoadScore() {
        std::optional<std::optional<std::int64_t>> answer;
        games_->LoadLocalUserScore("High Score", [&](const std::string& name, const auto& score) {
            EXPECT_EQ(name, "High Score");
            answer = score ? std::optional(score->value) : std::nullopt;
        });
        EXPECT_FALSE(answer) << "answered inside the request";
        Frames(1);
        return answer;
    }
};

TEST_F(LocalGameServicesTest, SignInSucceedsAfterTheDelayAtTheStartOfALaterFrame) {
    int signIns = 0;
    games_->SubscribeSignInSucceeded([&] { ++signIns; });
    const auto dropped = games_->SubscribeSignInSucceeded([&] { ADD_FAILURE() << "unsubscribed handler called"; });
    games_->UnsubscribeSignInSucceeded(dropped);
    games_->Initialize();
    games_->Initialize();  // a second request while signing in starts nothing new
    EXPECT_EQ(signIns, 0);
    Seconds(0.9);
    EXPECT_FALSE(games_->IsInitialized());
    Seconds(0.2);
    EXPECT_TRUE(games_->IsInitialized());
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(Logged("Local game services: signed in as Player (local-player)"));

    games_->SignOut();
    EXPECT_FALSE(games_->IsInitialized());
    games_->Initialize();
    Seconds(1.1);
    EXPECT_EQ(signIns, 2);
}

TEST_F(LocalGameServicesTest, SettingsNameThePlayerAndCanRefuseTheSignIn) {
    const Json defaults = Json::parse(ReadText(folder_.services() / "settings.json"));
    EXPECT_EQ(defaults["player"]["name"], "Player");
    EXPECT_EQ(defaults["refuseSignIn"], false);

    WriteText(folder_.services() / "settings.json", R"({"player": {"name": "Ada", "id": "p-7"}, "refuseSignIn": true})");
    Restart();
    int signIns = 0;
    games_->SubscribeSignInSucceeded([&] { ++signIns; });
    games_->Initialize();
    Seconds(3);
    EXPECT_FALSE(games_->IsInitialized());
    EXPECT_EQ(signIns, 0);
    EXPECT_TRUE(Logged("Local game services: sign-in refused"));
    EXPECT_EQ(games_->settings().player.name, "Ada");
}

TEST_F(LocalGameServicesTest, LeaderboardKeepsEachPlayersBestScoreWithItsDateAcrossLaunches) {
    EXPECT_EQ(LoadScore(), kNoEntry) << "not signed in: no entry";
    SignIn();
    EXPECT_EQ(LoadScore(), kNoEntry) << "no score yet";
    for (std::int64_t score : {10LL, 5LL, 4'000'000'000LL, -3LL}) games_->ReportScore(score, "High Score");
    EXPECT_EQ(LoadScore(), std::optional(std::optional<std::int64_t>(4'000'000'000LL)));

    games_->Flush();
    const Json file = Json::parse(ReadText(folder_.services() / "leaderboards.json"));
    EXPECT_EQ(file["CgkIq5v7sPwREAIQAA"],
              Json::parse(R"([{"playerId": "local-player", "name": "Player", "score": 4000000000, "date": "2026-12-23"}])"));

    Restart();
    SignIn();
    EXPECT_EQ(LoadScore(), std::optional(std::optional<std::int64_t>(4'000'000'000LL)));
    Debug::StartCapture();
    games_->ReportScore(1, "Low Score");
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"Local game services: score report: no leaderboard is named \"Low Score\""});
}

TEST_F(LocalGameServicesTest, AchievementsUnlockOnceWithOneToastRevealAndProgress) {
    SignIn();
    games_->UnlockAchievement("A Goo-d Start!");
    games_->UnlockAchievement("A Goo-d Start!");
    Frames(1);
    ASSERT_NE(games_->toast(), nullptr);
    EXPECT_EQ(games_->toast(), scene_->Find("Toast"));
    EXPECT_EQ(Text("Toast/Panel/Name"), "A Goo-d Start!");
    Seconds(LocalGameServicesClient::kToastSeconds + 0.1);
    EXPECT_EQ(games_->toast(), nullptr) << "one toast for the two unlocks, then gone";
    EXPECT_FALSE(scene_->Find("Toast")->activeSelf());

    Debug::StartCapture();
    games_->UnlockAchievement("Not An Achievement");
    EXPECT_EQ(Debug::Captured(),
              std::vector<std::string>{"Local game services: unlock: no achievement is named \"Not An Achievement\""});

    games_->RevealAchievement("No, no, Goo up, stupid");
    games_->ReportAchievementProgress("Welcome!", 50.0);
    games_->ReportAchievementProgress("Welcome!", 20.0);  // never lowered
    Frames(2);
    EXPECT_EQ(games_->toast(), nullptr);
    games_->Flush();
    Json file = Json::parse(ReadText(folder_.services() / "achievements.json"));
    EXPECT_EQ(file["CgkIq5v7sPwREAIQAQ"]["state"], "unlocked");
    EXPECT_EQ(file["CgkIq5v7sPwREAIQAQ"]["unlockedOn"], "2026-12-23");
    EXPECT_EQ(file["CgkIq5v7sPwREAIQBg"]["state"], "revealed");
    EXPECT_EQ(file["CgkIq5v7sPwREAIQBw"]["percent"], 50.0);
    EXPECT_EQ(file.size(), 3u) << "only the achievements that changed are written: " << file.dump();

    // The same toast shows the next unlock, with its own name.
    engine::SceneObject* firstToast = scene_->Find("Toast");
    games_->ReportAchievementProgress("Welcome!", 100.0);
    Frames(1);
    EXPECT_EQ(games_->toast(), firstToast);
    EXPECT_TRUE(firstToast->activeSelf());
    EXPECT_EQ(Text("Toast/Panel/Name"), "Welcome!");

    Restart();  // a new launch: an unlocked achievement stays unlocked and shows no toast again
    SignIn();
    games_->UnlockAchievement("A Goo-d Start!");
    Frames(2);
    EXPECT_EQ(games_->toast(), nullptr);
}

TEST_F(LocalGameServicesTest, ScreensAreOverlaysThatHoldTheTouchesUntilClosed) {
    games_->ShowLeaderboardUI();
    Frames(2);
    EXPECT_EQ(scene_->Find(LocalGameServicesClient::kLeaderboardScreen), nullptr) << "not before sign-in";
    EXPECT_TRUE(Logged("Local game services: the leaderboard screen needs a signed-in player"));

    SignIn();
    games_->ReportScore(12, "High Score");
    games_->ShowLeaderboardUI();
    EXPECT_EQ(scene_->Find(LocalGameServicesClient::kLeaderboardScreen), nullptr) << "shown in a later frame";
    Frames(1);
    const std::string board = LocalGameServicesClient::kLeaderboardScreen;
    EXPECT_EQ(Text(board + "/Panel/Title"), "High Score");
    EXPECT_EQ(Text(board + "/Panel/Subtitle"), "The Classic course: all players on this device");
    EXPECT_EQ(Text(board + "/Panel/Row1/Rank"), "1");
    EXPECT_EQ(Text(board + "/Panel/Row1/Name"), "Player (you)");
    EXPECT_EQ(Text(board + "/Panel/Row1/Score"), "12");
    EXPECT_EQ(Text(board + "/Panel/Row1/Date"), "2026-12-23");

    // A finger that goes down while the screen is shown is the screen's alone.
    input_->PointerDown(0, {540, 900});
    Frames(1);
    EXPECT_EQ(engine::Input::TouchCount(), 0);
    input_->PointerUp(0, {540, 900});
    Frames(1);

    Tap(board + "/Panel/Close");
    Frames(1);
    EXPECT_EQ(scene_->Find(board), nullptr);
    input_->PointerDown(0, {540, 900});
    Frames(1);
    EXPECT_EQ(engine::Input::TouchCount(), 1) << "the game reads touches again";
    input_->PointerUp(0, {540, 900});
    Frames(1);

    // The achievements screen; Escape (the back action) closes it. The toast of an unlock
    // stays over a screen opened after it.
    games_->UnlockAchievement("Welcome!");
    Frames(1);
    games_->ShowAchievementsUI();
    Frames(1);
    const auto& roots = scene_->roots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back()->sceneObject().name(), "Toast");
    const std::string list = LocalGameServicesClient::kAchievementsScreen;
    EXPECT_EQ(Text(list + "/Panel/Subtitle"), "1 of 8 unlocked");
    EXPECT_EQ(Text(list + "/Panel/Row7/Name"), "Welcome!");
    EXPECT_EQ(Text(list + "/Panel/Row7/State"), "Unlocked 2026-12-23");
    EXPECT_EQ(Text(list + "/Panel/Row1/Name"), "A Goo-d Start!");
    EXPECT_EQ(Text(list + "/Panel/Row1/State"), "Locked");
    EXPECT_EQ(Text(list + "/Panel/Row6/Name"), "Hidden achievement");
    EXPECT_EQ(Text(list + "/Panel/Row8/Name"), "Hidden achievement");
    EXPECT_TRUE(engine::BackButton::Press());
    Frames(1);
    EXPECT_EQ(scene_->Find(list), nullptr);
    EXPECT_FALSE(engine::BackButton::Press()) << "nothing holds the back action any more";
}

TEST_F(LocalGameServicesTest, LeaderboardScreenListsTheBestTenAndThePlayersOwnRankBelow) {
    Json players = Json::array();
    for (int i = 1; i <= 12; ++i) {
        players.push_back({{"playerId", "p" + std::to_string(i)}, {"name", "P" + std::to_string(i)}, {"score", 100 - i}, {"date", "2026-01-01"}});
    }
    WriteText(folder_.services() / "leaderboards.json", Json{{"CgkIq5v7sPwREAIQAA", players}}.dump());
    Restart();
    SignIn();
    games_->ReportScore(5, "High Score");
    games_->ShowLeaderboardUI();
    Frames(1);
    const std::string board = std::string(LocalGameServicesClient::kLeaderboardScreen) + "/Panel/";
    EXPECT_EQ(Text(board + "Row1/Name"), "P1");
    EXPECT_EQ(Text(board + "Row10/Score"), "90");
    EXPECT_EQ(Text(board + "Row11/Rank"), "13");
    EXPECT_EQ(Text(board + "Row11/Name"), "Player (you)");
    EXPECT_EQ(scene_->Find(board + "Row12"), nullptr);
}

TEST_F(LocalGameServicesTest, DamagedFilesAreSetAsideOnceAndTheirGoodEntriesKept) {
    WriteText(folder_.services() / "leaderboards.json",
              R"({"CgkIq5v7sPwREAIQAA": [{"playerId": "local-player", "name": "Player", "score": 33, "date": "d"},
                                         {"playerId": 7}]})");
    WriteText(folder_.services() / "achievements.json", "{\"CgkIq5v7sPwREAIQAQ\": {\"state\": \"unlocked\"");
    Debug::StartCapture();
    Restart();
    std::size_t reports = 0;
    for (const std::string& line : Debug::Captured()) reports += line.find("is damaged") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 2u);
    EXPECT_TRUE(services_test::fs::exists(folder_.services() / "leaderboards.json.damaged"));
    EXPECT_TRUE(services_test::fs::exists(folder_.services() / "achievements.json.damaged"));
    SignIn();
    EXPECT_EQ(LoadScore(), std::optional(std::optional<std::int64_t>(33)));
    EXPECT_EQ(Json::parse(ReadText(folder_.services() / "leaderboards.json"))["CgkIq5v7sPwREAIQAA"].size(), 1u);

    Debug::StartCapture();
    Restart();  // the good file written back is read without a report
    for (const std::string& line : Debug::Captured()) EXPECT_EQ(line.find("is damaged"), std::string::npos) << line;
}

}  // namespace
