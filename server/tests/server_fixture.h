// A fresh database in the test cluster for each test, with the migrations applied, and the API
// on it with one verification worker that runs the --verify stand-in; helpers to sign in, call
// the API as a client would, and make replays that the stand-in judges.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "api.h"
#include "platform/crypto/base64.h"
#include "migrations.h"
#include "run_seed.h"
#include "secrets.h"
#include "store.h"
#include "under_asan.h"
#include "verifier.h"


namespace sploofserver::test {

inline constexpr const char* kBoard = "CgkIq5v7sPwREAIQAA";

struct Client {
    std::string token;
    std::string playerId;
    std::string friendCode;
};

struct Answer {
    int status = 0;
    nlohmann::json body;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        database_ = "t_" + ToHex(RandomBytes(8));
        {
            pqxx::connection admin(SPLOOF_TEST_DATABASE);
            pqxx::nontransaction(admin).exec("CREATE DATABASE " + database_);
        }
        conninfo_ = std::string(SPLOOF_TEST_DATABASE) + " dbname=" + database_;
        {
            pqxx::connection c(conninfo_);
            ApplyMigrations(c);
        }
        store_ = std::make_unique<Store>(conninfo_, 8);
        ApiSettings settings;
        settings.verifyWait = std::chrono::seconds(10);
        settings.verifyPoll = std::chrono::milliseconds(5);
        api_ = std::make_unique<Api>(*store_, metrics_, settings);
        VerifierSettings verifier;
        verifier.game = SPLOOF_VERIFY_STAND_IN;
        verifier.workers = verifierWorkers_;
        verifier.caps.wall = std::chrono::seconds(1);
#ifdef SPLOOF_TEST_UNDER_ASAN
        verifier.caps.memoryBytes = 0;  // AddressSanitizer reserves terabytes of address space
#endif
        verifier.idlePoll = std::chrono::milliseconds(5);
        verifier_ = std::make_unique<Verifier>(store_->database(), metrics_, verifier);
    }

    void TearDown() override {
        verifier_.reset();
        api_.reset();
        store_.reset();
        pqxx::connection admin(SPLOOF_TEST_DATABASE);
        pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    }

    /// The API's answer to a request for `target` (a path with an optional query) with `body`
    /// as it stands, from `client` (none: no token).
    Response Send(const std::string& method, const std::string& target, const std::string& body,
                  const Client* client = nullptr, const std::string& idempotencyKey = "") {
        Request r;
        r.method = method;
        const std::size_t q = target.find('?');
        r.path = target.substr(0, q);
        const std::string query = q == std::string::npos ? "" : target.substr(q + 1);
        for (std::size_t start = 0; start < query.size();) {
            const std::size_t amp = std::min(query.find('&', start), query.size());
            const std::string pair = query.substr(start, amp - start);
            const std::size_t eq = pair.find('=');
            r.query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
            start = amp + 1;
        }
        r.body = body;
        if (client) r.authorization = "Bearer " + client->token;
        r.idempotencyKey = idempotencyKey;
        Response response = api_->Handle(r);
        if (response.status >= 500) ADD_FAILURE() << method << " " << target << ": " << response.fault;
        return response;
    }

    Answer Call(const std::string& method, const std::string& target, const nlohmann::json& body = nullptr,
                const Client* client = nullptr, const std::string& idempotencyKey = "") {
        const Response response = Send(method, target, body.is_null() ? "" : body.dump(), client, idempotencyKey);
        return {response.status, nlohmann::json::parse(response.body, nullptr, false)};
    }

    Client SignIn(const std::string& secretHex = ToHex(RandomBytes(32))) {
        const Answer a = Call("POST", "/v1/sessions", {{"deviceSecret", secretHex}});
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return {a.body.value("token", ""), a.body.value("playerId", ""), a.body.value("friendCode", "")};
    }

    /// A "replay" that the stand-in answers with this verdict (as the game's --verify does) for
    /// the `gameOvers`th run of `player`'s visit number `counter`. The report gives the counter
    /// (Report), or the answer does when `counterInAnswer`.
    static std::string Replay(const Client& player, std::int64_t score, std::uint64_t counter, bool reproduced = true,
                              int gameOvers = 1, const char* course = "scenes/game.json", bool counterInAnswer = false) {
        nlohmann::json verdict = {{"course", course}, {"digest", std::string(64, '0')}, {"version", "0.1.0"},
                                  {"seed", DeriveRunSeed(player.playerId, counter)}, {"score", score},
                                  {"claimed", score}, {"frames", 600}, {"gameOvers", gameOvers},
                                  {"reproduced", reproduced}, {"counter", counter}};
        if (counterInAnswer) verdict["runCounter"] = counter;
        return crypto::EncodeBase64(verdict.dump());
    }

    /// Reports `score` with `replay` and the visit counter that the stand-in's answer carries
    /// under "counter" (none when it carries none).
    Answer Report(const Client& player, std::int64_t score, const std::string& replay, const std::string& key = "") {
        nlohmann::json body = {{"score", score}, {"replay", replay}};
        const auto bytes = crypto::DecodeBase64(replay);
        const auto answer = nlohmann::json::parse(bytes.value_or(""), nullptr, false);
        if (answer.is_object() && answer.contains("counter") && !answer.contains("runCounter"))
            body["runCounter"] = answer["counter"];
        return Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores", body, &player, key);
    }

    std::string conninfo_;
    std::string database_;
    int verifierWorkers_ = 1;
    Metrics metrics_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<Verifier> verifier_;
};

}  // namespace sploofserver::test
