// Score reports: only a replay that reproduces the reported score, played by the reporting
// player, enters the boards, and each run counts once.
#include "server_fixture.h"

namespace sploofserver::test {
namespace {

// The helpers look at a report's outcome from two sides: Board asks the API as a client would, and
// CountedPlayers reads the stored counts directly. A run counted twice could leave the board right
// and the counts wrong.
class ScoreReports : public ServerTest {
protected:
    // Rows keep the server's order and are compared as a whole list, so an extra, missing or
    // misplaced entry fails. The request carries no token, as the board is readable without one.
    std::vector<std::pair<std::string, std::int64_t>> Board(const std::string& window = "all") {
        const Answer a = Call("GET", std::string("/v1/leaderboards/") + kBoard + "/top?window=" + window);
        EXPECT_EQ(a.status, 200);
        std::vector<std::pair<std::string, std::int64_t>> rows;
        for (const auto& e : a.body["entries"]) rows.emplace_back(e["playerId"], e["score"]);
        return rows;
    }

    // The sum over no rows is NULL in SQL, and coalesce turns that into 0. The database is new for
    // each test, so the total covers this test's players alone.
    std::int64_t CountedPlayers() {
        pqxx::connection c(conninfo_);
        return pqxx::work(c).exec1("SELECT coalesce(sum(players), 0) FROM score_counts WHERE period = 'all'")[0].as<std::int64_t>();
    }
};

// A report made now lies within the current day and week, so one accepted run must show in all
// three windows.
TEST_F(ScoreReports, AReproducedScoreEntersEveryWindow) {
    const Client a = SignIn();
    const Answer r = Report(a, 12, Replay(a, 12, 1));
    EXPECT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["status"], "accepted");
    for (const char* window : {"all", "week", "day"}) {
        const auto rows = Board(window);
        EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 12}})) << window;
    }
}

// The accepted 7 gives the board a known state. The cases claim 50, so one that slipped through
// would replace the 7 in the check after the loop.
TEST_F(ScoreReports, ForgedReportsAreRefusedAndLeaveTheBoards) {
    const Client a = SignIn();
    ASSERT_EQ(Report(a, 7, Replay(a, 7, 1)).status, 200);
    struct Case {
        const char* what;
        std::string replay;
        std::int64_t claimed;
        int status;
        const char* error;
    };
    // Replays built for a use counters 2, 3 and 5, apart from the accepted 1, so none is refused
    // as reused. Text that is not base64 gets a 400, while readable base64 with useless contents
    // gets a 422. The endless verification is stopped by the fixture's wall cap of one second,
    // well inside the ten seconds the API waits, so its verdict arrives in this answer.
    const Case cases[] = {
        {"a score its replay does not reach", Replay(a, 5, 2), 50, 422, "score_mismatch"},
        {"a replay that does not play back", Replay(a, 50, 3, false), 50, 422, "not_reproduced"},
        {"no replay", "", 50, 400, "replay_missing"},
        {"a replay that is not base64", "not base64!", 50, 400, "bad_replay"},
        {"a replay the game cannot read", crypto::EncodeBase64("garbage"), 50, 422, "bad_replay"},
        {"a replay of another game version", crypto::EncodeBase64("version"), 50, 426, "game_version"},
        {"a run of a course that does not report here", Replay(a, 50, 5, true, 1, "scenes/calm.json"), 50, 422,
         "wrong_course"},
        {"a run whose verification never ends", crypto::EncodeBase64("sleep"), 50, 422, "replay_unverifiable"},
    };
    for (const Case& c : cases) {
        const Answer r = Report(a, c.claimed, c.replay);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.dump();
        // value() gives an empty string when the key is missing, so an answer without an error
        // code fails the comparison and the loop goes on.
        EXPECT_EQ(r.body.value("error", ""), c.error) << c.what;
        EXPECT_FALSE(r.body.value("message", "").empty()) << c.what;
    }
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 7}}));
    const Answer noToken = Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores",
                                {{"score", 9}, {"replay", Replay(a, 9, 4)}});
    EXPECT_EQ(noToken.status, 401);
    // The replay is a's own and only the token is made up, so the 401 is for the token.
    Client forged = a;
    forged.token = std::string(64, 'a');
    EXPECT_EQ(Report(forged, 9, Replay(a, 9, 4)).status, 401);
}

// The seed in the replay derives from a's playerId and counter 1. Report sends the same counter
// for b, but b's playerId gives another seed, so the replay does not match.
TEST_F(ScoreReports, AnotherPlayersReplayEarnsNothing) {
    const Client a = SignIn(), b = SignIn();
    const std::string replay = Replay(a, 30, 1);
    const Answer stolen = Report(b, 30, replay);
    EXPECT_EQ(stolen.status, 422);
    EXPECT_EQ(stolen.body["error"], "not_your_replay");
    // The refusal of b has not used the replay up for its owner. Afterwards b still gets
    // not_your_replay rather than replay_reused.
    EXPECT_EQ(Report(a, 30, replay).status, 200);
    EXPECT_EQ(Report(b, 30, replay).body["error"], "not_your_replay");
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 30}}));
}

// One accepted run is followed by four more reports that try to use it again, or to use its key
// again. The board and the count must end as the first report left them.
TEST_F(ScoreReports, TheSameRunCountsOnce) {
    const Client a = SignIn();
    const std::string replay = Replay(a, 20, 1);
    const Answer first = Report(a, 20, replay, "run-1");
    ASSERT_EQ(first.status, 200);
    // No key is sent this time: the same replay with the same score is recognised by itself and
    // answered with the first submission.
    const Answer again = Report(a, 20, replay);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["submission"], first.body["submission"]);
    EXPECT_EQ(again.body["duplicate"], true);
    // The same replay claiming another score is not answered with the first one's verdict.
    const Answer inflated = Report(a, 99, replay);
    EXPECT_EQ(inflated.status, 422);
    EXPECT_EQ(inflated.body["error"], "replay_reused");
    // The same run counter in another file (the same run reported twice, edited) is refused.
    const Answer edited = Report(a, 21, Replay(a, 21, 1));
    // Counter 1 was already spent by the run of 20, so changing the score inside the replay does
    // not make a new run.
    EXPECT_EQ(edited.status, 422);
    EXPECT_EQ(edited.body["error"], "replay_reused");
    // An idempotency key names one report: another replay under it is refused.
    EXPECT_EQ(Report(a, 25, Replay(a, 25, 2), "run-1").body["error"], "idempotency_key_reused");
    EXPECT_EQ(CountedPlayers(), 1);
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 20}}));
}

// A run is told apart by its visit counter together with its number in the visit: counter 9 counts
// twice here, as run 1 and as run 2.
TEST_F(ScoreReports, EachRunOfAVisitCountsAndTheCounterMayComeFromTheGame) {
    const Client a = SignIn();
    EXPECT_EQ(Report(a, 4, Replay(a, 4, 9, true, 1)).status, 200);
    EXPECT_EQ(Report(a, 6, Replay(a, 6, 9, true, 2)).status, 200) << "the visit's second run";
    // With counterInAnswer set, Report leaves runCounter out of the request, so the counter has to
    // come from the verifier's answer.
    EXPECT_EQ(Report(a, 8, Replay(a, 8, 10, true, 1, "scenes/game.json", true)).status, 200);
    // A run played signed out has no counter: its seed derives from nobody.
    const Answer unsigned_ = Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores",
                                  {{"score", 9}, {"replay", Replay(a, 9, 11)}}, &a);
    // The request gives no runCounter and neither does the verdict, so there is nothing to derive
    // a's seed from. The 9 would have beaten the 8 on the board.
    EXPECT_EQ(unsigned_.status, 422);
    EXPECT_EQ(unsigned_.body["error"], "not_your_replay");
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 8}}));
}

// The 10 is accepted as a report but does not replace the 40, while the 41 does. The player count
// stays at 1 because a better score moves the player instead of adding one.
TEST_F(ScoreReports, ALowerScoreKeepsTheBest) {
    const Client a = SignIn();
    ASSERT_EQ(Report(a, 40, Replay(a, 40, 1)).status, 200);
    ASSERT_EQ(Report(a, 10, Replay(a, 10, 2)).status, 200);
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 40}}));
    ASSERT_EQ(Report(a, 41, Replay(a, 41, 3)).status, 200);
    EXPECT_EQ(Board(), (std::vector<std::pair<std::string, std::int64_t>>{{a.playerId, 41}}));
    EXPECT_EQ(CountedPlayers(), 1);
}

// The budget is 30 counted reports a minute: of the 32 with a replay, 2 get a 429. The 32 sent
// before them have an empty replay and are refused without using any of it.
TEST_F(ScoreReports, ReportsOverTheSessionsBudgetWait) {
    const Client a = SignIn();
    pqxx::connection c(conninfo_);
    // Each call opens its own transaction, because now() in PostgreSQL stays fixed within one. The
    // minute comes from the database's clock.
    const auto minute = [&] { return pqxx::work(c).exec1("SELECT date_trunc('minute', now())::text")[0].as<std::string>(); };
    const std::string before = minute();
    int limited = 0;
    for (int i = 0; i < 32; ++i) limited += Report(a, 1, "").status == 429;
    EXPECT_EQ(limited, 0) << "a report refused before it is counted costs nothing";
    // Every report has its own counter, so none is answered as a duplicate of an earlier one.
    for (int i = 1; i <= 32; ++i) limited += Report(a, 1, Replay(a, 1, static_cast<std::uint64_t>(i))).status == 429;
    // A new minute may bring a new budget, which would make the count of 2 unreliable, so this is
    // checked before the expectation.
    if (minute() != before) GTEST_SKIP() << "the budget's minute ended during the test";
    EXPECT_EQ(limited, 2);
}

// A verifier that fails to run says nothing about the replay, so the report must neither be
// refused nor dropped.
TEST_F(ScoreReports, AVerifierThatCannotStartLeavesTheReportQueued) {
    const Client a = SignIn();
    VerifierSettings broken;
    broken.game = "/nonexistent/sploof";
    broken.workers = 0;
    Verifier verifier(store_->database(), metrics_, broken);
    // The fixture's own verifier has to go before the report is sent, or its worker could settle
    // the report first. The broken one has no workers and acts only when SettleOne is called.
    verifier_.reset();
    const Answer queued = Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores?wait=0",
                               {{"score", 3}, {"replay", Replay(a, 3, 1)}, {"runCounter", 1}}, &a);
    ASSERT_EQ(queued.status, 202);
    pqxx::connection c(conninfo_);
    // False means that no report was settled, although one is waiting.
    EXPECT_FALSE(verifier.SettleOne(c));
    const std::string path = "/v1/submissions/" + std::to_string(queued.body["submission"].get<std::int64_t>());
    EXPECT_EQ(Call("GET", path, nullptr, &a).body["status"], "queued");
}

class QueuedReports : public ServerTest {
protected:
    // This is set in the constructor because SetUp, which runs after it, copies the value when it
    // makes the verifier. Setting it in the test body would be too late.
    QueuedReports() { verifierWorkers_ = 0; }
};

// With no workers, nothing settles until the test calls SettleOne, so the queued state can be read
// without a race. wait=0 makes the POST answer at once with a 202.
TEST_F(QueuedReports, AnAnswerBeforeTheVerdictSaysQueuedAndTheVerdictFollows) {
    const Client a = SignIn();
    const Answer queued = Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores?wait=0",
                               {{"score", 3}, {"replay", Replay(a, 3, 1)}, {"runCounter", 1}}, &a);
    ASSERT_EQ(queued.status, 202) << queued.body.dump();
    EXPECT_EQ(queued.body["status"], "queued");
    const std::string path = "/v1/submissions/" + std::to_string(queued.body["submission"].get<std::int64_t>());
    EXPECT_EQ(Call("GET", path, nullptr, &a).body["status"], "queued");
    pqxx::connection c(conninfo_);
    // The first call settles the one waiting report, and the second finds the queue empty.
    ASSERT_TRUE(verifier_->SettleOne(c));
    EXPECT_FALSE(verifier_->SettleOne(c));
    EXPECT_EQ(Call("GET", path, nullptr, &a).body["status"], "accepted");
    const Client other = SignIn();
    // A 404 rather than a 403 keeps from the other player that the submission exists.
    EXPECT_EQ(Call("GET", path, nullptr, &other).status, 404) << "another player's report is not theirs to see";
}

}  // namespace
}  // namespace sploofserver::test
