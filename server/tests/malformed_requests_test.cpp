// Whatever a client sends, the answer is a 4xx with a JSON error, never a 5xx.
#include "server_fixture.h"

namespace sploofserver::test {
namespace {

using MalformedRequests = ServerTest;

// Cases go through Send rather than Call, because Call builds its body with dump() and could not
// send cut-off JSON or a stray \xff byte. They run in order against one API and one database as
// the same player, so damage done by an early case can show in a later one or in the last check. A
// 5xx is also recorded inside Send, together with the server's fault text.
TEST_F(MalformedRequests, AnswerA4xxWithAJsonError) {
    const Client a = SignIn();
    // Only the token differs from a's, so the refusal of /v1/me must come from the token itself.
    Client badToken = a;
    badToken.token = "zz";
    const std::string board = std::string("/v1/leaderboards/") + kBoard;
    struct Case {
        std::string method, path, body;
        const Client* client;
    };
    const std::string nul("{\"name\":\"a\\u0000bc\"}");
    // A null client sends no Authorization header. Body cases on routes that need a player are
    // signed in, so a 401 cannot hide the check they aim at. Each such body has one thing wrong:
    // "AAAA" is valid base64, which leaves the score to blame, and 18446744073709551615 is 2^64-1,
    // which fits an unsigned 64-bit integer but not a signed one. The 400000 letters decode
    // cleanly to 300000 bytes, so what is left to refuse is their size.
    const Case cases[] = {
        {"GET", "/nowhere", "", nullptr},
        {"GET", "/v1", "", nullptr},
        {"GET", "/v1/", "", nullptr},
        {"GET", "//v1//sessions", "", nullptr},
        {"DELETE", "/v1/sessions", "", nullptr},
        {"POST", "/v1/sessions", "", nullptr},
        {"POST", "/v1/sessions", "[1,2]", nullptr},
        {"POST", "/v1/sessions", "{\"deviceSecret\": 12}", nullptr},
        {"POST", "/v1/sessions", "{\"deviceSecret\": \"xyz\"}", nullptr},
        {"POST", "/v1/sessions", "{\"deviceSecret\": \"00\"}", nullptr},
        {"POST", "/v1/sessions", "{\"deviceSecret\": \"" + std::string(200, 'a') + "\"}", nullptr},
        {"POST", "/v1/sessions", "{\"deviceSecret\": \"abc", nullptr},
        {"GET", "/v1/me", "", nullptr},
        {"GET", "/v1/me", "", &badToken},
        {"PATCH", "/v1/me", nul, &a},
        {"PATCH", "/v1/me", "{\"name\": [\"x\"]}", &a},
        {"PATCH", "/v1/me", "{\"name\": \"bad\xff\"}", &a},
        {"POST", board + "/scores", "{\"score\": \"12\", \"replay\": \"AAAA\"}", &a},
        {"POST", board + "/scores", "{\"score\": 1.5, \"replay\": \"AAAA\"}", &a},
        {"POST", board + "/scores", "{\"score\": 18446744073709551615, \"replay\": \"AAAA\"}", &a},
        {"POST", board + "/scores", "{\"score\": 1e400, \"replay\": \"AAAA\"}", &a},
        {"POST", board + "/scores", "{\"score\": 3, \"replay\": \"AAA=\\n\"}", &a},
        {"POST", board + "/scores", "{\"score\": 3, \"replay\": 5}", &a},
        {"POST", "/v1/leaderboards/unknown/scores", "{\"score\": 3, \"replay\": \"AAAA\"}", &a},
        {"POST", "/v1/leaderboards/" + std::string(5000, 'x') + "/scores", "{}", &a},
        {"GET", board + "/top?window=month", "", nullptr},
        {"GET", board + "/top?limit=0", "", nullptr},
        {"GET", board + "/top?limit=99999999999999", "", nullptr},
        {"GET", board + "/top?limit=-1", "", nullptr},
        {"GET", board + "/top?scope=enemies", "", nullptr},
        {"GET", board + "/around?count=x", "", &a},
        {"GET", "/v1/submissions/abc", "", &a},
        {"GET", "/v1/submissions/99999999999999999999999", "", &a},
        {"GET", "/v1/players?ids=zz", "", &a},
        {"GET", "/v1/players?ids=a,,b", "", &a},
        {"POST", "/v1/friends", "{\"friendCode\": \"a'; DROP TABLE players; --\"}", &a},
        {"DELETE", "/v1/friends/%00", "", &a},
        {"POST", "/v1/achievements/CgkIq5v7sPwREAIQBg/progress", "{\"percent\": \"half\"}", &a},
        {"POST", "/v1/achievements/CgkIq5v7sPwREAIQBg/progress", "{\"percent\": -1}", &a},
        {"POST", "/v1/achievements/CgkIq5v7sPwREAIQBg/explode", "", &a},
        {"PUT", "/v1/savedgames/../../etc", "{\"version\": 0, \"data\": \"\"}", &a},
        {"PUT", "/v1/savedgames/My_Saved_Game", "{\"version\": -1, \"data\": \"\"}", &a},
        {"PUT", "/v1/savedgames/My_Saved_Game", "{\"version\": 0, \"data\": \"@@@@\"}", &a},
        {"PUT", "/v1/savedgames/My_Saved_Game", "{\"version\": 0, \"data\": \"\", \"description\": \"\\u0007\"}", &a},
        {"PUT", "/v1/savedgames/My_Saved_Game", "{\"version\": 0, \"data\": \"\", \"playedTimeMs\": -5}", &a},
        {"PUT", "/v1/savedgames/My_Saved_Game",
         "{\"version\": 0, \"data\": \"" + std::string(400000, 'A') + "\"}", &a},
        {"GET", "/v1/savedgames/" + std::string(101, 'n'), "", &a},
    };
    for (const Case& c : cases) {
        const Response answer = Send(c.method, c.path, c.body, c.client);
        // The body is cut to 80 characters because one case carries 400000.
        EXPECT_GE(answer.status, 400) << c.method << " " << c.path << " " << c.body.substr(0, 80);
        EXPECT_LT(answer.status, 500) << c.method << " " << c.path << " " << c.body.substr(0, 80) << ": " << answer.body;
        // With exceptions off, an answer that is not JSON parses to a discarded value. is_object()
        // has to be tested first, since indexing such a value throws and would end the loop before
        // the remaining cases.
        const auto body = nlohmann::json::parse(answer.body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body["error"].is_string() && body["message"].is_string())
            << c.method << " " << c.path << ": " << answer.body;
    }
    // The PATCH and PUT cases used this same token, so a 200 shows that the session still works
    // and the player can still be read.
    EXPECT_EQ(Call("GET", "/v1/me", nullptr, &a).status, 200) << "nothing above harmed the player";
}

}  // namespace
}  // namespace sploofserver::test
