// Cloud saved games: versions refuse a stale write with the server's copy, and each player
// reaches only their own.
#include "server_fixture.h"

namespace sploofserver::test {
namespace {

using SavedGames = ServerTest;

// The version in a PUT is the one the writer last saw, and 0 says it saw none. An accepted write
// adds one. Here 0 gives 1 and 1 gives 2, then 1 and 0 are both refused while 2 is stored, and 2
// gives 3.
TEST_F(SavedGames, AStaleWriteIsRefusedWithTheServersCopy) {
    const Client a = SignIn();
    const std::string path = "/v1/savedgames/My_Saved_Game";
    EXPECT_EQ(Call("GET", path, nullptr, &a).status, 404);
    // The explicit length 5 keeps the leading NUL, so the data is binary rather than text.
    const Answer first = Call("PUT", path, {{"version", 0}, {"data", crypto::EncodeBase64(std::string("\0\1rec", 5))}}, &a);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["version"], 1);
    // Another device wrote version 2 meanwhile...
    ASSERT_EQ(Call("PUT", path, {{"version", 1}, {"data", crypto::EncodeBase64("device two")}, {"description", "New_Description"},
                                 {"playedTimeMs", 1800000}}, &a).body["version"], 2);
    // ...so this device's write against version 1 is refused, with what the server holds.
    const Answer stale = Call("PUT", path, {{"version", 1}, {"data", crypto::EncodeBase64("device one")}}, &a);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["error"], "stale_version");
    EXPECT_EQ(stale.body["savedGame"]["version"], 2);
    // The conflict carries the stored data as well as its version, so a client can merge without
    // another GET.
    EXPECT_EQ(crypto::DecodeBase64(stale.body["savedGame"]["data"].get<std::string>()), "device two");
    // Version 0 can only create. A device that has never seen the saved game cannot overwrite it
    // by claiming there is none.
    EXPECT_EQ(Call("PUT", path, {{"version", 0}, {"data", crypto::EncodeBase64("new again")}}, &a).status, 409);
    // Resolved: written against the version the conflict showed.
    EXPECT_EQ(Call("PUT", path, {{"version", 2}, {"data", crypto::EncodeBase64("merged")}}, &a).body["version"], 3);
    const Answer read = Call("GET", path, nullptr, &a);
    EXPECT_EQ(crypto::DecodeBase64(read.body["data"].get<std::string>()), "merged");
    // The merged write gave no description, and "New_Description" is gone: a write replaces the
    // whole record and does not keep fields it leaves out.
    EXPECT_EQ(read.body["description"], "");
    const Answer list = Call("GET", "/v1/savedgames", nullptr, &a);
    ASSERT_EQ(list.body["savedGames"].size(), 1u);
    EXPECT_EQ(list.body["savedGames"][0]["version"], 3);
    // The list gives names and versions without the contents, which have to be read one saved game
    // at a time.
    EXPECT_FALSE(list.body["savedGames"][0].contains("data"));
    EXPECT_EQ(Call("DELETE", path, nullptr, &a).status, 200);
    // The second delete finds nothing and says so, unlike unlocking an achievement, which may be
    // repeated with a 200.
    EXPECT_EQ(Call("DELETE", path, nullptr, &a).status, 404);
}

// Both players use the same name throughout, so only the token can tell their saved games apart.
TEST_F(SavedGames, APlayerReachesOnlyTheirOwn) {
    const Client a = SignIn(), b = SignIn();
    const std::string path = "/v1/savedgames/My_Saved_Game";
    ASSERT_EQ(Call("PUT", path, {{"version", 0}, {"data", crypto::EncodeBase64("a's record")}}, &a).status, 200);
    EXPECT_EQ(Call("GET", path, nullptr, &b).status, 404);
    // For b there is no saved game under this name, so version 1 is stale for b even though it is
    // the right version for a. Version 0 is what creates b's own below.
    EXPECT_EQ(Call("PUT", path, {{"version", 1}, {"data", crypto::EncodeBase64("b was here")}}, &b).status, 409);
    EXPECT_EQ(Call("DELETE", path, nullptr, &b).status, 404);
    EXPECT_TRUE(Call("GET", "/v1/savedgames", nullptr, &b).body["savedGames"].empty());
    // B's own saved game of the same name is B's alone.
    ASSERT_EQ(Call("PUT", path, {{"version", 0}, {"data", crypto::EncodeBase64("b's record")}}, &b).status, 200);
    // Read after b's refused write, refused delete and successful create, a's data and version are
    // as they were first written.
    EXPECT_EQ(crypto::DecodeBase64(Call("GET", path, nullptr, &a).body["data"].get<std::string>()), "a's record");
    EXPECT_EQ(Call("GET", path, nullptr, &a).body["version"], 1);
    EXPECT_EQ(Call("GET", path).status, 401);
}

using AchievementsTest = ServerTest;

// Player a is new, so each state below comes from the calls made here.
TEST_F(AchievementsTest, UnlockAndRevealAreIdempotentAndProgressOnlyRises) {
    const Client a = SignIn();
    // The list is fetched again on each call, so a check sees what the server has stored by then.
    // An unknown id gives a null value, whose fields equal neither true nor false, so the
    // expectation fails instead of passing by chance.
    const auto state = [&](const std::string& id) {
        const Answer list = Call("GET", "/v1/achievements", nullptr, &a);
        for (const auto& entry : list.body["achievements"])
            if (entry["id"] == id) return entry;
        return nlohmann::json();
    };
    const Answer all = Call("GET", "/v1/achievements", nullptr, &a);
    ASSERT_EQ(all.body["achievements"].size(), 8u);
    EXPECT_EQ(all.body["achievements"][0]["name"], "A Goo-d Start!");
    const std::string welcome = "CgkIq5v7sPwREAIQBw", hidden = "CgkIq5v7sPwREAIQBg";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Call("POST", "/v1/achievements/" + welcome + "/unlock", nullptr, &a).status, 200);
    EXPECT_EQ(state(welcome)["unlocked"], true);

    EXPECT_EQ(state(hidden)["hidden"], true);
    // 50 followed by 30 stays at 50, so a late or repeated report cannot take progress away.
    Call("POST", "/v1/achievements/" + hidden + "/progress", {{"percent", 50}}, &a);
    Call("POST", "/v1/achievements/" + hidden + "/progress", {{"percent", 30}}, &a);
    EXPECT_EQ(state(hidden)["progress"], 50.0);
    EXPECT_EQ(state(hidden)["unlocked"], false);
    for (int i = 0; i < 2; ++i) Call("POST", "/v1/achievements/" + hidden + "/reveal", nullptr, &a);
    EXPECT_EQ(state(hidden)["hidden"], false);
    // Reaching 100 unlocks the achievement without a call to unlock. 101 is refused rather than
    // lowered to 100.
    Call("POST", "/v1/achievements/" + hidden + "/progress", {{"percent", 100}}, &a);
    EXPECT_EQ(state(hidden)["unlocked"], true);
    EXPECT_EQ(Call("POST", "/v1/achievements/" + hidden + "/progress", {{"percent", 101}}, &a).status, 400);
    EXPECT_EQ(Call("POST", "/v1/achievements/nope/unlock", nullptr, &a).status, 404);
    // This one never had a progress report: unlocking it set the progress to 100.
    EXPECT_EQ(state(welcome)["progress"], 100.0);
}

}  // namespace
}  // namespace sploofserver::test
