// Friends writes the friends or the profiles that the client delivers, one line each.
#include "services/friends.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/installed_services.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_methods.h"

namespace {

using engine::Debug;
using gameservices::PlayerProfile;
using Lines = std::vector<std::string>;
using Profiles = std::optional<std::vector<PlayerProfile>>;

class FriendsTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::StartCapture(); }
    void TearDown() override { Debug::StopCapture(); }

    engine::Scene scene_;
    fakes::InstalledServices services_;
    engine::SceneObject& object_ = scene_.CreateObject("Friends");
    Friends& friends_ = object_.AddComponent<Friends>();
};

TEST_F(FriendsTest, OnFriendsLoadedWritesOneLinePerFriendAndOneLineForNone) {
    const std::vector<std::pair<Profiles, Lines>> cases{
        {std::vector<PlayerProfile>{}, {"Couldn't find any friend."}},
        {std::nullopt, {"Couldn't find any friend."}},
        {std::vector<PlayerProfile>{{"Ada", "g-1"}, {"", "g-2"}},
         {"Friend's name: Ada; ID: g-1", "Friend's name: ; ID: g-2"}},
    };
    const auto loadFriends = engine::SceneMethods::Bind(object_, "", "LoadFriends");
    ASSERT_TRUE(loadFriends);
    for (const auto& [profiles, lines] : cases) {
        Debug::StartCapture();
        loadFriends();
        EXPECT_EQ(services_.gameServices().calls.back(), "LoadFriends");
        EXPECT_TRUE(Debug::Captured().empty());
        services_.gameServices().AnswerProfileLoads(profiles);
        EXPECT_EQ(Debug::Captured(), lines);
    }
}

TEST_F(FriendsTest, ProfilesOfGivenIdsAreWrittenAsUsers) {
    friends_.LoadFriendsFromID({"g-1", "g-9"});
    EXPECT_EQ(services_.gameServices().calls.back(), "LoadUsers(g-1, g-9)");
    services_.gameServices().AnswerProfileLoads(std::vector<PlayerProfile>{{"Ada", "g-1"}});
    friends_.LoadFriendsFromID({"g-9"});
    services_.gameServices().AnswerProfileLoads(std::nullopt);
    EXPECT_EQ(Debug::Captured(), (Lines{"User's name: Ada; ID: g-1", "Couldn't find any user with the specified IDs."}));
}

TEST_F(FriendsTest, AnswerAfterTheComponentIsGoneWritesNothing) {
    friends_.LoadFriendsFromID({"g-1"});
    scene_.Destroy(object_);
    scene_.Frame(1.0 / 60.0);
    services_.gameServices().AnswerProfileLoads(std::vector<PlayerProfile>{{"Ada", "g-1"}});
    EXPECT_TRUE(Debug::Captured().empty());
}

}  // namespace
