// Cross-origin calls over real HTTP: a listed origin's page gets its preflight answered and may
// read every answer; any other origin, or a server with no origin listed, hears nothing of CORS.
#include <httplib.h>

#include <thread>

#include "http_server.h"
#include "server_fixture.h"

namespace sploofserver::test {
namespace {

// Runs the API behind a real HttpServer on a thread of its own and calls it with an httplib
// client, checking which answers carry CORS headers. Each test calls Serve once with the origins
// to list, sends requests with an Origin header and reads the headers back; TearDown then stops
// the server and joins its thread.
constexpr const char* kPage = "http://127.0.0.1:8000";

class Cors : public ServerTest {
protected:
    /// Serves the API on a free port with `origins` listed, for the rest of the test.
    httplib::Client& Serve(std::vector<std::string> origins) {
        settings_.listen = "127.0.0.1";
        // Port 0 lets the system choose a free port; Bind returns the chosen one, so it must run
        // before the client is made.
        settings_.port = 0;
        settings_.corsOrigins = std::move(origins);
        http_ = std::make_unique<HttpServer>(*api_, metrics_, settings_);
        const int port = http_->Bind();
        EXPECT_GT(port, 0);
        serving_ = std::thread([this] { http_->Serve(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        return *client_;
    }

    // The order matters: Stop lets Serve return, without which join would wait forever, and the
    // thread must be done before the base fixture's own teardown. A std::thread still joinable
    // when destroyed ends the process.
    void TearDown() override {
        if (http_) {
            http_->Stop();
            serving_.join();
        }
        ServerTest::TearDown();
    }

    // Matches the prefix, so any Access-Control header counts. Vary is not covered, and the result
    // must hold a response before it is passed in.
    static bool HasCorsHeader(const httplib::Result& result) {
        for (const auto& [name, value] : result->headers) {
            if (name.rfind("Access-Control-", 0) == 0) return true;
        }
        return false;
    }

    ServerSettings settings_;
    std::unique_ptr<HttpServer> http_;
    std::thread serving_;
    std::unique_ptr<httplib::Client> client_;
};

httplib::Headers PreflightFrom(const char* origin) {
    return {{"Origin", origin},
            {"Access-Control-Request-Method", "POST"},
            {"Access-Control-Request-Headers", "authorization,content-type,idempotency-key"}};
}

TEST_F(Cors, AListedOriginsPreflightIsAnsweredAndEveryAnswerNamesIt) {
    // The page under test is second in the list, so a match on the first entry alone would not do.
    httplib::Client& client = Serve({"https://play.example.com", kPage});

    const auto preflight = client.Options("/v1/leaderboards/x/scores", PreflightFrom(kPage));
    ASSERT_TRUE(preflight) << httplib::to_string(preflight.error());
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), kPage);
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find(method), std::string::npos) << method;
    for (const char* header : {"Authorization", "Content-Type", "Idempotency-Key"})
        EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find(header), std::string::npos) << header;

    // The answers themselves, a success and a refusal alike, for the exact origin (never "*").
    const auto signIn = client.Post("/v1/sessions", {{"Origin", kPage}},
                                    R"({"deviceSecret":")" + std::string(64, 'a') + R"("})", "application/json");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 200);
    EXPECT_EQ(signIn->get_header_value("Access-Control-Allow-Origin"), kPage);
    // The answer differs by origin, so a cache must not hand one origin's copy to another.
    EXPECT_EQ(signIn->get_header_value("Vary"), "Origin");
    const auto refused = client.Get("/v1/me", {{"Origin", "https://play.example.com"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), "https://play.example.com");
}

TEST_F(Cors, AnOriginNotListedGetsNoCorsHeaders) {
    httplib::Client& client = Serve({kPage});
    // Among these are near misses: the listed host on another port, and the listed origin with its
    // scheme in capitals, which shows that the comparison is exact. Browsers send "null" for pages
    // with an opaque origin.
    for (const char* origin : {"http://127.0.0.1:8001", "http://evil.example", "null", "HTTP://127.0.0.1:8000"}) {
        const auto preflight = client.Options("/v1/sessions", PreflightFrom(origin));
        ASSERT_TRUE(preflight);
        EXPECT_NE(preflight->status, 204) << origin << ": its preflight went on to the API";
        EXPECT_FALSE(HasCorsHeader(preflight)) << origin;
        // The request itself is still served; it is the browser that keeps the answer from the
        // page when the headers are absent.
        const auto answer = client.Get("/healthz", {{"Origin", origin}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_FALSE(HasCorsHeader(answer)) << origin;
    }
}

TEST_F(Cors, NoOriginListedChangesNothing) {
    httplib::Client& client = Serve({});
    const auto preflight = client.Options("/v1/sessions", PreflightFrom(kPage));
    ASSERT_TRUE(preflight);
    EXPECT_FALSE(HasCorsHeader(preflight));
    const auto answer = client.Get("/healthz", {{"Origin", kPage}});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(HasCorsHeader(answer));
    EXPECT_FALSE(answer->has_header("Vary"));
}

}  // namespace
}  // namespace sploofserver::test
