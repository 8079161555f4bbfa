// The network client against a real server: sign-in with the device secret, the player's own
// score, the leaderboard screen's tabs, friends and achievements.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "online/online_test.h"
#include "online/service_call.h"
#include "platform/engine/ui/button.h"
#include "platform/gameservices/game_services_settings.h"
#include "support/read_text.h"

namespace online {
namespace {

using gameservices::GameServicesSettings;
using gameservices::PlayerProfile;

TEST_F(OnlineTest, TheDeviceSecretIsMadeOnceOwnerOnlyAndSignsInAsTheSamePlayer) {
    std::string firstId;
    {
        auto device = Client("device");
        ASSERT_TRUE(device->SignIn());
        firstId = (*device)->player()->id;
        EXPECT_EQ(firstId.size(), 32u);
        EXPECT_TRUE(Logged("signed in as " + (*device)->player()->name));
    }
    const auto secret = Device("device") / "services" / "device_secret";
    EXPECT_EQ(std::filesystem::status(secret).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string secretText = support::ReadText(secret);

    auto again = Client("device");  // the next launch
    ASSERT_TRUE(again->SignIn());
    EXPECT_EQ((*again)->player()->id, firstId);
    EXPECT_EQ(support::ReadText(secret), secretText);

    auto other = Client("other-device");
    ASSERT_TRUE(other->SignIn());
    EXPECT_NE((*other)->player()->id, firstId);
}

TEST_F(OnlineTest, ScoresReachTheBoardScreenItsTabsAndTheFriendsView) {
    auto ann = Client("ann"), bob = Client("bob"), cat = Client("cat");
    for (auto* c : {ann.get(), bob.get(), cat.get()}) ASSERT_TRUE(c->SignIn());
    ann->PlayAndReport(120);
    bob->PlayAndReport(80);
    cat->PlayAndReport(200);
    for (auto* c : {ann.get(), bob.get(), cat.get()}) ASSERT_TRUE(c->SendReports());
    EXPECT_FALSE(Logged("refused")) << LogText() << server_.Diagnosis();
    ASSERT_TRUE(server_.WaitForCount("SELECT count(*) FROM submissions WHERE status = 'accepted'", 3))
        << server_.Diagnosis();

    std::optional<std::optional<std::int64_t>> own;
    (*ann)->LoadLocalUserScore(kHighScore, [&](const std::string&, const auto& score) {
        own = score ? std::optional<std::int64_t>(score->value) : std::nullopt;
    });
    ASSERT_TRUE(ann->DriveUntil([&] { return own.has_value(); }));
    EXPECT_EQ(*own, 120);

    // Ann and Bob become friends, as Ann's friend code typed in on Bob's device does.
    const std::string bobToken = TokenOf(server_.url(), Device("bob"));
    const CallAnswer befriended = Call(
        server_.url(),
        {"POST", "/v1/friends", bobToken, {}, nlohmann::json{{"friendCode", (*ann)->player()->friendCode}}.dump()});
    ASSERT_EQ(befriended.status, 200) << befriended.body.dump();
    std::optional<std::optional<std::vector<PlayerProfile>>> friends;
    (*ann)->LoadFriends([&](const auto& profiles) { friends = profiles; });
    ASSERT_TRUE(ann->DriveUntil([&] { return friends.has_value(); }));
    ASSERT_TRUE(friends->has_value());
    ASSERT_EQ((*friends)->size(), 1u);
    EXPECT_EQ((*friends)->front().id, (*bob)->player()->id);

    engine::Scene& scene = ann->scene();
    (*ann)->ShowLeaderboardUI();
    ASSERT_TRUE(ann->DriveUntil([&] { return BoardCell(scene, "Row3/Score") == "80"; }));
    EXPECT_EQ(BoardCell(scene, "Row1/Score"), "200");
    EXPECT_EQ(BoardCell(scene, "Row2/Score"), "120");
    EXPECT_EQ(BoardCell(scene, "Row2/Name"), (*ann)->player()->name + " (you)");
    EXPECT_EQ(BoardCell(scene, "Row3/Rank"), "3");

    // Today's and this week's boards hold the same three scores, reported today.
    for (const char* tab : {"Today", "Week"}) {
        engine::SceneObject* button = scene.Find(std::string("LeaderboardScreen/Panel/Tabs/") + tab);
        ASSERT_NE(button, nullptr) << tab;
        button->GetComponent<engine::Button>()->Click();
        ann->DriveFor(0.05);
        ASSERT_TRUE(ann->DriveUntil([&] { return BoardCell(scene, "Row3/Score") == "80"; })) << tab;
        EXPECT_EQ(BoardCell(scene, "Row1/Score"), "200") << tab;
    }

    // Friends: Cat, who is no friend, is left out and the ranks count the friends only.
    scene.Find("LeaderboardScreen/Panel/Tabs/Friends")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(ann->DriveUntil([&] { return BoardCell(scene, "Row2/Score") == "80"; }));
    EXPECT_EQ(BoardCell(scene, "Row1/Score"), "120");
    EXPECT_EQ(BoardCell(scene, "Row1/Rank"), "1");
    EXPECT_EQ(BoardCell(scene, "Row3/Score"), "");
}

TEST_F(OnlineTest, AnUnlockIsCountedOnceAndLeavesTheOutbox) {
    auto ann = Client("ann");
    ASSERT_TRUE(ann->SignIn());
    const auto& first = GameServicesSettings::Achievements().front();
    const auto& second = GameServicesSettings::Achievements()[1];
    (*ann)->UnlockAchievement(first.name);
    (*ann)->UnlockAchievement(first.name);
    (*ann)->ReportAchievementProgress(second.name, 40.0);
    (*ann)->ReportAchievementProgress(second.name, 25.0);  // progress only rises
    ASSERT_TRUE(ann->SendReports());
    (*ann)->UnlockAchievement(first.name);  // a later launch unlocking it again
    ASSERT_TRUE(ann->SendReports());
    (*ann)->Flush();

    EXPECT_EQ(server_.Count("SELECT count(*) FROM player_achievements WHERE unlocked_at IS NOT NULL"), 1);
    EXPECT_EQ(server_.Count("SELECT round(progress) FROM player_achievements WHERE achievement = '" +
                            std::string(second.id) + "'"),
              40);
    const auto outbox = nlohmann::json::parse(support::ReadText(Device("ann") / "services" / "outbox.json"));
    EXPECT_TRUE(outbox.dump().find("/v1/achievements") == std::string::npos) << outbox.dump();
    EXPECT_FALSE(Logged("refused")) << LogText() << server_.Diagnosis();
}

}  // namespace
}  // namespace online
