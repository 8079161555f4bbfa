#include "services/achievements.h"
#include "services/leaderboard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/installed_services.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/gameservices/game_services_settings.h"

namespace {

using engine::Debug;
using Lines = std::vector<std::string>;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::StartCapture(); }
    void TearDown() override { Debug::StopCapture(); }

    engine::Scene scene_;
    fakes::InstalledServices services_;
};

TEST_F(ServicesTest, ShowingAScreenBeforeSignInStartsTheSignInAndShowsNothing) {
    Leaderboard::Instance().ShowLeaderboard();
    EXPECT_EQ(Debug::Captured(), (Lines{"ATTEMPTING TO SHOW THE LEADERBOARD", "INITIALIZING GAME SERVICES"}));

    Debug::StartCapture();
    Achievements::Instance().ShowAchievemenstUI();
    EXPECT_EQ(Debug::Captured(), (Lines{"Attempting to show Achievements"}));

    EXPECT_EQ(services_.gameServices().calls, (Lines{"Initialize", "Initialize"}));
}

TEST_F(ServicesTest, ShowingAScreenWhenSignedInOpensIt) {
    services_.gameServices().SignIn();
    Leaderboard::Instance().ShowLeaderboard();
    Achievements::Instance().ShowAchievemenstUI();
    EXPECT_EQ(Debug::Captured(), (Lines{"ATTEMPTING TO SHOW THE LEADERBOARD", "SHOWING THE DAMN LEADERBOARD",
                                        "Attempting to show Achievements", "showing Achievements"}));
    EXPECT_EQ(services_.gameServices().calls, (Lines{"ShowLeaderboardUI", "ShowAchievementsUI"}));
}

TEST_F(ServicesTest, ScoresAreReportedToHighScoreSignExtended) {
    for (int score : {-1, 0, 30, INT_MAX, INT_MIN}) Leaderboard::Instance().AddScoreToLeaderboard(score);
    EXPECT_EQ(services_.gameServices().reportedScores,
              (std::vector<std::int64_t>{-1, 0, 30, 2147483647, -2147483648LL}));
    EXPECT_EQ(services_.gameServices().calls.front(), "ReportScore(-1, High Score)");
}

TEST_F(ServicesTest, ScoreLoadHandsTheCallbackToTheClientUnchanged) {
    std::vector<std::optional<std::int64_t>> answers;
    std::string board;
    Leaderboard::Instance().LoadFromLeaderboard(
        [&](const std::string& name, const std::optional<gameservices::LeaderboardScore>& entry) {
            board = name;
            answers.push_back(entry ? std::optional<std::int64_t>(entry->value) : std::nullopt);
        });
    EXPECT_EQ(services_.gameServices().calls, (Lines{"LoadLocalUserScore(High Score)"}));
    EXPECT_TRUE(answers.empty());  // nothing until the client answers
    services_.gameServices().AnswerScoreLoads(gameservices::LeaderboardScore{42});
    EXPECT_EQ(board, "High Score");
    EXPECT_EQ(answers, (std::vector<std::optional<std::int64_t>>{42}));
}

TEST_F(ServicesTest, UnlockPassesTheNameAsItIs) {
    Achievements::Instance().UnlockAchievement("You're Gooing great!");
    EXPECT_EQ(services_.gameServices().unlocked, (Lines{"You're Gooing great!"}));
}

TEST_F(ServicesTest, InstancesAreBareAndDieWithTheirScene) {
    engine::ObjectId first;
    {
        engine::Scene own;  // the current scene while it lives
        Leaderboard& leaderboard = Leaderboard::Instance();
        EXPECT_EQ(leaderboard.sceneObject(), nullptr);
        EXPECT_EQ(&leaderboard.scene(), &own);
        EXPECT_EQ(&Leaderboard::Instance(), &leaderboard);
        first = leaderboard.id();
    }
    EXPECT_NE(Leaderboard::Instance().id(), first);
    EXPECT_EQ(&Leaderboard::Instance().scene(), &scene_);
    EXPECT_EQ(Achievements::Instance().sceneObject(), nullptr);
}

TEST(GameServicesSettings, MapsEveryNameTheGameUsesToItsIdentifier) {
    using gameservices::GameServicesSettings;
    using gameservices::ServiceKind;
    const std::pair<const char*, const char*> achievements[] = {
        {"A Goo-d Start!", "achievement_a_good_start"},
        {"On The Up And Up", "achievement_on_the_up_and_up"},
        {"You're Gooing great!", "achievement_youre_gooing_great"},
        {"Gooooo You!", "achievement_gooooo_you"},
        {"Master Goof!", "achievement_master_goof"},
        {"No, no, Goo up, stupid", "achievement_no_no_goo_up_stupid"},
        {"Welcome!", "achievement_welcome"},
    };
    for (const auto& [name, identifier] : achievements) {
        const gameservices::ServiceId* entry = GameServicesSettings::Find(ServiceKind::Achievement, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->identifier, identifier);
        EXPECT_FALSE(entry->id.empty());
    }
    const gameservices::ServiceId* board = GameServicesSettings::Find(ServiceKind::Leaderboard, "High Score");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->identifier, "leaderboard_high_score");
    EXPECT_EQ(GameServicesSettings::Find(ServiceKind::Achievement, "High Score"), nullptr);

    // Eight achievements, the one nothing unlocks among them; ids and identifiers never repeat.
    EXPECT_EQ(GameServicesSettings::Achievements().size(), 8u);
    EXPECT_EQ(GameServicesSettings::Achievements().back().identifier,
              "achievement_wont_somebody_please_think_of_the_goo");
    std::set<std::string_view> ids, identifiers;
    for (const auto& entry : GameServicesSettings::All()) {
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.id;
        EXPECT_TRUE(identifiers.insert(entry.identifier).second) << entry.identifier;
    }
}

TEST(UnavailableGameServices, NeverSignsInNorAnswers) {
    gameservices::UnavailableGameServicesClient client;
    bool heard = false;
    client.SubscribeSignInSucceeded([&] { heard = true; });
    client.Initialize();
    client.LoadLocalUserScore("High Score", [&](const std::string&, const auto&) { heard = true; });
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_FALSE(heard);
    ads::UnavailableAdsClient adsClient;
    EXPECT_FALSE(adsClient.IsInterstitialAdReady());
}

}  // namespace
