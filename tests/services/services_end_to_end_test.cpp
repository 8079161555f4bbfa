// The shipped scene with the local service clients, headless, played by the built-in bot
// through touches: what the player's services do over a launch and the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/random.h"
#include "platform/engine/input/back_button.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/ui/text_label.h"
#include "services/local_services_fixture.h"

namespace {

using engine::Debug;
using gameservices::LocalGameServicesClient;
using services_test::ReadText;
using services_test::WriteText;
using Json = nlohmann::json;

const std::string kAssetDir = std::string(SPLOOF_TEST_DIR) + "/../assets";
const std::string kGameScene = kAssetDir + "/scenes/game.json";
constexpr int kMaxFrames = 60 * 60 * 15;

class ServicesEndToEndTest : public services_test::LocalServicesTest {
protected:
    void SetUp() override {
        engine::Random::InitState(1);
        services_test::LocalServicesTest::SetUp();
    }
    void TearDown() override {
        services_test::LocalServicesTest::TearDown();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
    }

    /// A launch of the program: the store, the clients and the shipped scene, the bot playing
    /// when asked.
    void Launch(bool bot) {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder_.path());
        Restart();
        engine::NullAudioOutput::Install(*scene_);
        engine::SceneLoader::LoadText(*scene_, ReadText(kGameScene), kGameScene, kAssetDir);
        if (bot) scene_->AddSystem<app::AutoplayBot>();
    }
    /// Frames until `done` holds; every toast shown on the way is noted by its name.
    template <typename Done>
    void Until(Done done, const char* what) {
        for (int i = 0; i < kMaxFrames && !done(); ++i) {
            Frames(1);
            engine::SceneObject* toast = scene_->Find("Toast/Panel/Name");
            const bool shown = toast && games_->toast();
            const std::string name = shown ? toast->GetComponent<engine::TextLabel>()->text() : "";
            if (name != lastToast_ && !name.empty()) toasts.push_back(name);
            lastToast_ = name;
        }
        ASSERT_TRUE(done()) << what;
    }
    std::string Text(const std::string& path) { return scene_->Find(path)->GetComponent<engine::TextLabel>()->text(); }
    int GameOvers() const {
        return static_cast<int>(std::count_if(Debug::Captured().begin(), Debug::Captured().end(),
                                              [](const std::string& line) { return line.starts_with("Game Count: "); }));
    }
    bool PopupShown() {
        return scene_->Find("Canvas/PopUp")->GetComponent<engine::RectTransform>()->anchoredPosition() == engine::Vector2(0, 120);
    }
    std::int64_t StoredBest() {
        games_->Flush();
        const Json boards = Json::parse(ReadText(folder_.services() / "leaderboards.json"));
        return boards["CgkIq5v7sPwREAIQAA"][0]["score"].get<std::int64_t>();
    }

    std::vector<std::string> toasts;
    std::string lastToast_;
};

TEST_F(ServicesEndToEndTest, ScoresAchievementsAndAdvertsOverTwoLaunches) {
    WriteText(folder_.services() / "leaderboards.json",
              R"({"CgkIq5v7sPwREAIQAA": [{"playerId": "local-player", "name": "Player", "score": 3, "date": "2026-12-01"}]})");
    Launch(true);

    // The sign-in at start loads the player's entry into the high score.
    Until([&] { return games_->IsInitialized(); }, "signed in");
    Frames(2);
    EXPECT_EQ(Text("Canvas/HighScore"), "HighScore :  3");

    // "Welcome!" after the popup's first slide; "A Goo-d Start!" with a toast at 5.
    Until([&] { return Debug::Contains("5"); }, "a score of 5");
    Until([&] { return GameOvers() == 1; }, "the first game over");
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Welcome!"), 1);
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "A Goo-d Start!"), 1);
    const int best = std::stoi(Text("Canvas/Score"));
    ASSERT_GT(best, 3);
    EXPECT_EQ(StoredBest(), best) << "the better score was reported";

    // The leaderboard button opens the overlay, which lists it; Escape closes it.
    Until([&] { return PopupShown(); }, "the popup after the game over");
    Tap("Canvas/PopUp/Leaderboard");
    Frames(1);
    const std::string row = std::string(LocalGameServicesClient::kLeaderboardScreen) + "/Panel/Row1/";
    ASSERT_NE(scene_->Find(row + "Score"), nullptr);
    EXPECT_EQ(Text(row + "Score"), std::to_string(best));
    EXPECT_EQ(Text(row + "Name"), "Player (you)");
    EXPECT_TRUE(engine::BackButton::Press());

    // After six games an interstitial shows; the bot closes it once it may.
    Until([&] { return ads_->screen() != nullptr; }, "an advert");
    EXPECT_EQ(GameOvers(), 6);
    EXPECT_TRUE(Debug::Contains("Ad is Ready."));
    Until([&] { return Debug::Contains("Interstitial ad has been closed."); }, "the advert closed");
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "A Goo-d Start!"), 1) << "unlocked once, shown once";

    // The next launch: the same best score, the same achievements, no toast again.
    const std::int64_t stored = StoredBest();
    const int highScore = engine::PlayerPrefs::GetInt("Sploof.highScore");
    toasts.clear();
    Launch(true);
    Until([&] { return games_->IsInitialized(); }, "signed in again");
    Frames(2);
    EXPECT_EQ(Text("Canvas/HighScore"), "HighScore :  " + std::to_string(std::max<std::int64_t>(stored, highScore)));
    Until([&] { return GameOvers() == 7; }, "a game over of the second launch");
    EXPECT_TRUE(toasts.empty()) << toasts.front();
    games_->Flush();
    const Json achievements = Json::parse(ReadText(folder_.services() / "achievements.json"));
    EXPECT_EQ(achievements["CgkIq5v7sPwREAIQAQ"]["state"], "unlocked");
    EXPECT_EQ(achievements["CgkIq5v7sPwREAIQBw"]["state"], "unlocked");
}

TEST_F(ServicesEndToEndTest, TheLeaderboardButtonBeforeSignInStartsItAndShowsNothing) {
    WriteText(folder_.services() / "settings.json", R"({"signInDelaySeconds": 30})");
    Launch(false);
    Until([&] { return PopupShown(); }, "the popup");
    Debug::StartCapture();
    Tap("Canvas/PopUp/Leaderboard");
    const auto& lines = Debug::Captured();
    const auto attempt = std::find(lines.begin(), lines.end(), "ATTEMPTING TO SHOW THE LEADERBOARD");
    ASSERT_NE(attempt, lines.end());
    ASSERT_NE(attempt + 1, lines.end());
    EXPECT_EQ(*(attempt + 1), "INITIALIZING GAME SERVICES");
    Frames(30);
    EXPECT_EQ(scene_->Find(LocalGameServicesClient::kLeaderboardScreen), nullptr);
    EXPECT_FALSE(games_->IsInitialized());
}

}  // namespace
