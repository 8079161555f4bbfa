// The network client's outbox against a real server that goes away: reports made while it is
// down wait on disk, outlive the game's restart and arrive once each; a server error keeps a
// report, a refusal drops it.
#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "online/online_test.h"
#include "online/service_call.h"
#include "platform/gameservices/game_services_settings.h"

namespace online {
namespace {

using gameservices::GameServicesSettings;

TEST_F(OnlineTest, ReportsMadeWhileTheServerIsDownArriveOnceAfterTheGameRestarts) {
    const std::string unlock(GameServicesSettings::Achievements().front().name);
    {
        auto ann = Client("ann");
        ASSERT_TRUE(ann->SignIn());
        server_.Stop();
        ann->PlayAndReport(50);
        ann->PlayAndReport(70);
        (*ann)->UnlockAchievement(unlock);
        ann->DriveFor(1.5);  // the first try and its retry find nobody
        EXPECT_EQ((*ann)->reportsWaiting(), 3u);
        EXPECT_TRUE(Logged("reports wait: no answer")) << LogText();
    }  // the game quits with the service still down

    server_.Start();
    auto again = Client("ann");
    EXPECT_EQ((*again)->reportsWaiting(), 3u);
    ASSERT_TRUE(again->SignIn());
    ASSERT_TRUE(again->SendReports(15.0));
    EXPECT_TRUE(server_.WaitForCount("SELECT count(*) FROM submissions WHERE status = 'accepted'", 2))
        << server_.Diagnosis();
    EXPECT_EQ(server_.Count("SELECT count(*) FROM submissions"), 2);
    EXPECT_EQ(server_.Count("SELECT max(score) FROM best_scores"), 70);
    EXPECT_EQ(server_.Count("SELECT count(*) FROM player_achievements WHERE unlocked_at IS NOT NULL"), 1);
    const CallAnswer top =
        Call(server_.url(), {"GET", "/v1/leaderboards/CgkIq5v7sPwREAIQAA/top?window=all", {}, {}, {}});
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["entries"].size(), 1u);
    EXPECT_EQ(top.body["entries"][0]["score"], 70);
}

TEST_F(OnlineTest, AServerErrorKeepsTheReportAndARefusalDropsIt) {
    auto ann = Client("ann");
    ASSERT_TRUE(ann->SignIn());

    // A replay over the server's cap is refused at once, and for good.
    ann->ReportWithReplay(999, std::vector<std::uint8_t>(600 * 1024, 'x'));
    ASSERT_TRUE(ann->SendReports());
    EXPECT_TRUE(Logged("refused /v1/leaderboards/CgkIq5v7sPwREAIQAA/scores?wait=10: 413")) << LogText();
    EXPECT_EQ(server_.Count("SELECT count(*) FROM submissions"), 0);

    // The server's database goes away: the server answers 503.
    const std::string database = server_.conninfo().substr(server_.conninfo().rfind("dbname=") + 7);
    pqxx::connection admin(SPLOOF_TEST_DATABASE);
    pqxx::nontransaction(admin).exec("ALTER DATABASE " + database + " ALLOW_CONNECTIONS false");
    pqxx::nontransaction(admin).exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                     database + "'");
    // (The server tries its database for a few seconds before it gives up on a request.)
    ann->PlayAndReport(30);
    EXPECT_TRUE(ann->DriveUntil([] { return Logged("1 reports wait: 503"); }, 10.0)) << LogText();
    EXPECT_EQ((*ann)->reportsWaiting(), 1u);

    pqxx::nontransaction(admin).exec("ALTER DATABASE " + database + " ALLOW_CONNECTIONS true");
    ASSERT_TRUE(ann->SendReports(15.0));
    EXPECT_TRUE(server_.WaitForCount("SELECT count(*) FROM submissions WHERE status = 'accepted'", 1))
        << server_.Diagnosis();
    EXPECT_EQ(server_.Count("SELECT max(score) FROM best_scores"), 30);
}

// The game reports its high score at every game over; a replay proves only its last run, so a
// score no higher than one this launch reported stays home.
TEST_F(OnlineTest, AScoreNoHigherThanOneReportedBeforeIsNotSentAgain) {
    auto ann = Client("ann");
    ASSERT_TRUE(ann->SignIn());
    ann->PlayAndReport(40);
    ann->PlayAndReport(40);
    ann->PlayAndReport(30);
    ann->PlayAndReport(45);
    ASSERT_TRUE(ann->SendReports());
    EXPECT_TRUE(Logged("score 40 is not sent: 40 was reported before")) << LogText();
    EXPECT_TRUE(Logged("score 30 is not sent: 40 was reported before")) << LogText();
    EXPECT_TRUE(server_.WaitForCount("SELECT count(*) FROM submissions WHERE status = 'accepted'", 2))
        << server_.Diagnosis();
    EXPECT_EQ(server_.Count("SELECT count(*) FROM submissions"), 2);
}

TEST_F(OnlineTest, AReportWhoseSessionRanOutIsSentAfterSigningInAgain) {
    server_.Stop();
    server_.Set("sessionSeconds", 1);
    server_.Start();
    auto ann = Client("ann");
    ASSERT_TRUE(ann->SignIn());
    const std::string player = (*ann)->player()->id;
    ann->DriveFor(1.2);  // the token runs out
    ann->PlayAndReport(40);
    ASSERT_TRUE(ann->SendReports());
    EXPECT_EQ((*ann)->player()->id, player);
    EXPECT_TRUE(server_.WaitForCount("SELECT count(*) FROM submissions WHERE status = 'accepted'", 1))
        << server_.Diagnosis();
    EXPECT_EQ(server_.Count("SELECT count(*) FROM players"), 1);
    EXPECT_NE(server_.log().find("/scores 401 "), std::string::npos) << server_.log();  // the token ran out
}

}  // namespace
}  // namespace online
