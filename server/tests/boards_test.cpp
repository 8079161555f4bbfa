// The boards: competition ranks, the player's neighbours, friends only, the daily and weekly
// windows, and names.
#include "server_fixture.h"

namespace sploofserver::test {
namespace {

// Fills the boards through the API and reads them back, checking ranks, neighbours, friends-only
// boards, time windows, names and sign-in. Scored signs in a new player and reports one score for
// them; RanksAndScores cuts an answer down to its numbers, so a whole board compares in one line.
// Two tests also open their own PostgreSQL connection on conninfo_, one to plant an old score, the
// other to look for raw secrets.
class Boards : public ServerTest {
protected:
    Client Scored(std::int64_t score, std::uint64_t counter = 1) {
        const Client c = SignIn();
        EXPECT_EQ(Report(c, score, Replay(c, score, counter)).status, 200);
        return c;
    }

    // Leaves out names and ids, so tied players may come in either order without failing a
    // comparison.
    std::vector<std::pair<std::int64_t, std::int64_t>> RanksAndScores(const nlohmann::json& entries) {
        std::vector<std::pair<std::int64_t, std::int64_t>> rows;
        for (const auto& e : entries) rows.emplace_back(e["rank"], e["score"]);
        return rows;
    }
};

TEST_F(Boards, EqualScoresShareARankAndANewcomerHasNone) {
    const Client first = Scored(30), tiedA = Scored(20), tiedB = Scored(20), last = Scored(10);
    const Answer top = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top?limit=3");
    EXPECT_EQ(RanksAndScores(top.body["entries"]),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 30}, {2, 20}, {2, 20}}));
    EXPECT_EQ(top.body["entries"][0]["name"], "Player " + first.friendCode.substr(0, 4));

    // Three scores are ahead of 10, so its rank is 4 and rank 3 is skipped. With count=1 one
    // neighbour is shown above; nobody is below.
    const Answer mine = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/around?count=1", nullptr, &last);
    ASSERT_TRUE(mine.body["player"].is_object()) << mine.body.dump();
    EXPECT_EQ(mine.body["player"]["rank"], 4);
    EXPECT_EQ(RanksAndScores(mine.body["entries"]), (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 20}, {4, 10}}));
    // A count larger than the board gives what there is: all four rows.
    const Answer tied = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/around?count=5", nullptr, &tiedB);
    EXPECT_EQ(tied.body["player"]["rank"], 2);
    EXPECT_EQ(tied.body["entries"].size(), 4u);

    const Client nobody = SignIn();
    const Answer newcomer = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/around", nullptr, &nobody);
    EXPECT_EQ(newcomer.status, 200);
    EXPECT_TRUE(newcomer.body["player"].is_null());
    EXPECT_TRUE(newcomer.body["entries"].empty());
    (void)tiedA;
}

TEST_F(Boards, FriendsOnlyRanksThePlayerAmongFriends) {
    // The stranger's 45 lies between 50 and 40: if it counted, b would rank 3 and c 4 instead of 2
    // and 3.
    const Client a = Scored(50), b = Scored(40), stranger = Scored(45), c = Scored(5);
    ASSERT_EQ(Call("POST", "/v1/friends", {{"friendCode", b.friendCode}}, &c).status, 200);
    ASSERT_EQ(Call("POST", "/v1/friends", {{"friendCode", a.friendCode}}, &c).status, 200);
    EXPECT_EQ(Call("POST", "/v1/friends", {{"friendCode", c.friendCode}}, &c).status, 404) << "not oneself";
    EXPECT_EQ(Call("POST", "/v1/friends", {{"friendCode", "ZZZZZZZZ"}}, &c).status, 404);
    const Answer board = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top?scope=friends", nullptr, &c);
    EXPECT_EQ(RanksAndScores(board.body["entries"]),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 50}, {2, 40}, {3, 5}}));
    // Friendship goes both ways, and either may end it.
    const Answer ofB = Call("GET", "/v1/friends", nullptr, &b);
    // ASSERT, since indexing a const json array past its end is undefined.
    ASSERT_EQ(ofB.body["friends"].size(), 1u);
    EXPECT_EQ(ofB.body["friends"][0]["playerId"], c.playerId);
    EXPECT_EQ(Call("DELETE", "/v1/friends/" + c.playerId, nullptr, &b).status, 200);
    EXPECT_EQ(Call("GET", "/v1/friends", nullptr, &c).body["friends"].size(), 1u);
    EXPECT_EQ(Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top?scope=friends").status, 401);
    (void)stranger;
}

TEST_F(Boards, TheDayAndWeekWindowsHoldOnlyTheirPeriod) {
    const Client today = Scored(8);
    const Client earlier = SignIn();
    {
        // A best score made eight days ago: on the all-time board only.
        pqxx::connection c(conninfo_);
        pqxx::work tx(c);
        const auto id = tx.exec_params1("SELECT id FROM players WHERE public_id = $1", earlier.playerId)[0].as<std::int64_t>();
        // Each row gets the start of the period that held the moment eight days ago. That is more
        // than a week back, so the week and day rows exist but fall outside the current windows on
        // whatever weekday the test runs.
        for (const char* period : {"all", "week", "day"})
            tx.exec_params("INSERT INTO best_scores (board, period, period_start, player_id, score, submission_id) "
                           "VALUES ($1, $2, period_start_of($2, now() - interval '8 days'), $3, 99, 0)",
                           kBoard, period, id);
        // Without the commit pqxx rolls back when tx is destroyed, and the server's own
        // connections would never see the rows.
        tx.commit();
    }
    const auto top = [&](const char* window) {
        return RanksAndScores(Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top?window=" + window).body["entries"]);
    };
    EXPECT_EQ(top("all"), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 99}, {2, 8}}));
    EXPECT_EQ(top("week"), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 8}}));
    EXPECT_EQ(top("day"), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 8}}));
    // Having an all-time score is not enough: the player is looked up within the asked window.
    const Answer around = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/around?window=week", nullptr, &earlier);
    EXPECT_TRUE(around.body["player"].is_null()) << around.body.dump();
    (void)today;
}

TEST_F(Boards, ADisplayNameIsCheckedAndShown) {
    const Client a = Scored(3);
    struct Case {
        std::string name;
        int status;
    };
    // The order matters: the five refused names come after the last accepted one, so the checks
    // below also show that a refusal leaves the stored name alone. The NUL case gives its length,
    // 5, because a string built from the bare literal would end at "nul".
    const Case cases[] = {{"Goo Master", 200}, {"Zoë 🫠", 200}, {"ab", 400}, {std::string(21, 'x'), 400},
                          {" padded", 400},    {"tab\there", 400}, {std::string("nul\0x", 5), 400}};
    for (const Case& c : cases)
        EXPECT_EQ(Call("PATCH", "/v1/me", {{"name", c.name}}, &a).status, c.status) << c.name;
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, &a).body["name"], "Zoë 🫠");
    EXPECT_EQ(Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top").body["entries"][0]["name"], "Zoë 🫠");
    const Answer found = Call("GET", "/v1/players?ids=" + a.playerId + ",0123456789abcdef0123456789abcdef", nullptr, &a);
    ASSERT_EQ(found.body["players"].size(), 1u);
    EXPECT_EQ(found.body["players"][0]["name"], "Zoë 🫠");
}

TEST_F(Boards, ADeviceSecretSignsInTheSamePlayer) {
    const std::string secret = ToHex(RandomBytes(32));
    const Client first = SignIn(secret), again = SignIn(secret);
    EXPECT_EQ(first.playerId, again.playerId);
    EXPECT_NE(first.token, again.token);
    // The older session must still work after the second sign-in.
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, &first).body["playerId"], first.playerId);
    pqxx::connection c(conninfo_);
    pqxx::work tx(c);
    EXPECT_EQ(tx.exec_params("SELECT 1 FROM sessions WHERE encode(token_sha256, 'hex') = $1", first.token).size(), 0u)
        << "the token itself is never stored";
    // encode turns the stored bytes into hex text, the form the secret has here, so a row would
    // mean the secret had been stored unhashed.
    EXPECT_EQ(tx.exec_params("SELECT 1 FROM players WHERE encode(device_secret_sha256, 'hex') = $1", secret).size(), 0u);
}

}  // namespace
}  // namespace sploofserver::test
