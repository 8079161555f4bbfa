#include "api.h"

#include <charconv>
#include <cmath>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "display_name.h"
#include "platform/gameservices/game_services_settings.h"
#include "secrets.h"

namespace sploofserver {
namespace {
using nlohmann::json;
using gameservices::GameServicesSettings;

struct ApiError {
    int status;
    std::string code;
    std::string message;
};

[[noreturn]] void Fail(int status, std::string code, std::string message) {
    throw ApiError{status, std::move(code), std::move(message)};
}

Response Json(int status, const json& body) {
    Response r;
    r.status = status;
    r.body = body.dump();
    return r;
}

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

json Body(const Request& request) {
    json body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) Fail(400, "bad_request", "the body must be a JSON object");
    return body;
}

const json* Field(const json& body, const char* name) {
    const auto it = body.find(name);
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

std::string StringField(const json& body, const char* name, bool required = true) {
    const json* v = Field(body, name);
    if (!v) {
        if (required) Fail(400, "bad_request", fmt::format("\"{}\" is missing", name));
        return {};
    }
    if (!v->is_string()) Fail(400, "bad_request", fmt::format("\"{}\" must be a string", name));
    return v->get<std::string>();
}

std::int64_t IntegerField(const json& body, const char* name, std::optional<std::int64_t> fallback = std::nullopt) {
    const json* v = Field(body, name);
    if (!v) {
        if (fallback) return *fallback;
        Fail(400, "bad_request", fmt::format("\"{}\" is missing", name));
    }
    if (v->is_number_integer() && !(v->is_number_unsigned() && v->get<std::uint64_t>() > INT64_MAX))
        return v->get<std::int64_t>();
    Fail(400, "bad_request", fmt::format("\"{}\" must be a whole number", name));
}

std::optional<std::string> QueryValue(const Request& request, const char* name) {
    const auto it = request.query.find(name);
    if (it == request.query.end()) return std::nullopt;
    return it->second;
}

int QueryInteger(const Request& request, const char* name, int fallback, int low, int high) {
    const auto text = QueryValue(request, name);
    if (!text) return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
        Fail(400, "bad_request", fmt::format("\"{}\" must be a whole number from {} to {}", name, low, high));
    return value;
}

Period QueryPeriod(const Request& request) {
    const std::string window = QueryValue(request, "window").value_or("all");
    if (window == "all") return Period::All;
    if (window == "week") return Period::Week;
    if (window == "day") return Period::Day;
    Fail(400, "bad_request", "\"window\" must be all, week or day");
}

bool IsToken(const std::string& text, std::size_t maxLength, std::string_view extra = "") {
    if (text.empty() || text.size() > maxLength) return false;
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && extra.find(c) == std::string_view::npos) return false;
    return true;
}

const gameservices::ServiceId& Board(const std::string& id) {
    for (const auto& s : GameServicesSettings::Leaderboards())
        if (s.id == id) return s;
    Fail(404, "not_found", "no leaderboard has this id");
}

const gameservices::ServiceId& Achievement(const std::string& id) {
    for (const auto& s : GameServicesSettings::Achievements())
        if (s.id == id) return s;
    Fail(404, "not_found", "no achievement has this id");
}

std::string SavedGameName(const std::string& name) {
    if (!IsToken(name, 100, "_-.")) Fail(400, "bad_request", "a saved game's name is 1 to 100 letters, digits, _ - or .");
    return name;
}

json ProfileJson(const Player& p) { return {{"playerId", p.publicId}, {"name", p.name}}; }

json OwnProfileJson(const Player& p) {
    return {{"playerId", p.publicId}, {"name", p.name}, {"friendCode", p.friendCode}};
}

json EntryJson(const BoardEntry& e) {
    return {{"rank", e.rank}, {"playerId", e.playerId}, {"name", e.name}, {"score", e.score}};
}

json SavedGameJson(const SavedGame& g, bool withData) {
    json j = {{"name", g.name},
              {"version", g.version},
              {"description", g.description},
              {"playedTimeMs", g.playedTimeMs},
              {"updatedAt", g.updatedAt}};
    if (withData) j["data"] = crypto::EncodeBase64(g.data);
    return j;
}

class Handler {
public:
    Handler(Store& store, Metrics& metrics, const ApiSettings& settings, const Request& request, Response& response)
        : store_(store), metrics_(metrics), settings_(settings), request_(request), response_(response) {}

    Response Route() {
        const auto& m = request_.method;
        const auto p = Segments(request_.path);
        const auto is = [&](std::initializer_list<const char*> pattern) {
            if (p.size() != pattern.size()) return false;
            std::size_t i = 0;
            for (const char* part : pattern) {
                if (std::string_view(part) != "*" && p[i] != part) return false;
                ++i;
            }
            return true;
        };
        const auto route = [&](const char* name, std::initializer_list<const char*> methods) {
            response_.route = name;
            for (const char* allowed : methods)
                if (m == allowed) return;
            Fail(405, "method_not_allowed", "this method is not allowed here");
        };
        if (is({"healthz"})) return route("/healthz", {"GET"}), Health();
        if (is({"metrics"})) return route("/metrics", {"GET"}), MetricsText();
        if (p.empty() || p[0] != "v1") Fail(404, "not_found", "no such resource");
        if (is({"v1", "sessions"})) return route("/v1/sessions", {"POST"}), SignIn();
        if (is({"v1", "me"})) {
            route("/v1/me", {"GET", "PATCH"});
            return m == "GET" ? Me() : Rename();
        }
        if (is({"v1", "players"})) return route("/v1/players", {"GET"}), Players();
        if (is({"v1", "friends"})) {
            route("/v1/friends", {"GET", "POST"});
            return m == "GET" ? Friends() : AddFriend();
        }
        if (is({"v1", "friends", "*"})) return route("/v1/friends/{playerId}", {"DELETE"}), RemoveFriend(p[2]);
        if (is({"v1", "leaderboards", "*", "scores"}))
            return route("/v1/leaderboards/{id}/scores", {"POST"}), ReportScore(p[2]);
        if (is({"v1", "leaderboards", "*", "top"})) return route("/v1/leaderboards/{id}/top", {"GET"}), Top(p[2]);
        if (is({"v1", "leaderboards", "*", "around"}))
            return route("/v1/leaderboards/{id}/around", {"GET"}), Around(p[2]);
        if (is({"v1", "submissions", "*"})) return route("/v1/submissions/{id}", {"GET"}), SubmissionState(p[2]);
        if (is({"v1", "achievements"})) return route("/v1/achievements", {"GET"}), Achievements();
        if (is({"v1", "achievements", "*", "*"}))
            return route("/v1/achievements/{id}/{action}", {"POST"}), AchievementAction(p[2], p[3]);
        if (is({"v1", "savedgames"})) return route("/v1/savedgames", {"GET"}), SavedGames();
        if (is({"v1", "savedgames", "*"})) {
            route("/v1/savedgames/{name}", {"GET", "PUT", "DELETE"});
            if (m == "GET") return ReadSavedGame(p[2]);
            if (m == "PUT") return WriteSavedGame(p[2]);
            return DeleteSavedGame(p[2]);
        }
        Fail(404, "not_found", "no such resource");
    }

private:
    const Player& SignedIn() {
        if (player_) return *player_;
        constexpr std::string_view kBearer = "Bearer ";
        const std::string& header = request_.authorization;
        if (header.compare(0, kBearer.size(), kBearer) != 0)
            Fail(401, "unauthorized", "sign in first: Authorization: Bearer <token>");
        const auto token = FromHex(std::string_view(header).substr(kBearer.size()));
        if (!token || token->size() != 32) Fail(401, "unauthorized", "the token is not valid");
        tokenSha256_ = Sha256(*token);
        player_ = store_.Authenticate(tokenSha256_);
        if (!player_) Fail(401, "unauthorized", "the token is not valid or has expired: sign in again");
        response_.playerId = player_->publicId;
        return *player_;
    }

    Response Health() {
        store_.database().Transact([](pqxx::work& tx) { tx.exec("SELECT 1"); });
        return Json(200, {{"status", "ok"}});
    }

    Response MetricsText() {
        Response r;
        r.body = metrics_.Text(store_.QueuedVerifications());
        r.contentType = "text/plain; version=0.0.4";
        return r;
    }

    Response SignIn() {
        const json body = Body(request_);
        const std::string secretHex = StringField(body, "deviceSecret");
        const auto secret = FromHex(secretHex);
        if (!secret || secret->size() < 16 || secret->size() > 64)
            Fail(400, "bad_request", "\"deviceSecret\" must be 32 to 128 hexadecimal digits");
        const std::string token = RandomBytes(32);
        const Player player = store_.SignIn(Sha256(*secret), Sha256(token), settings_.sessionSeconds);
        response_.playerId = player.publicId;
        json answer = OwnProfileJson(player);
        answer["token"] = ToHex(token);
        answer["expiresIn"] = settings_.sessionSeconds;
        return Json(200, answer);
    }

    Response Me() { return Json(200, OwnProfileJson(SignedIn())); }

    Response Rename() {
        const Player& player = SignedIn();
        const json body = Body(request_);
        const std::string name = StringField(body, "name");
        if (const auto problem = DisplayNameProblem(name)) Fail(400, "bad_name", *problem);
        return Json(200, OwnProfileJson(store_.Rename(player.id, name)));
    }

    Response Players() {
        SignedIn();
        std::vector<std::string> ids;
        const std::string list = QueryValue(request_, "ids").value_or("");
        for (std::size_t start = 0; start < list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            const std::string id = list.substr(start, comma - start);
            if (!IsToken(id, 32) || !FromHex(id)) Fail(400, "bad_request", "\"ids\" is a comma-separated list of player ids");
            ids.push_back(id);
            start = comma + 1;
        }
        if (ids.size() > 100) Fail(400, "bad_request", "at most 100 ids at a time");
        json players = json::array();
        for (const auto& p : store_.PlayersByPublicId(ids)) players.push_back(ProfileJson(p));
        return Json(200, {{"players", players}});
    }

    Response Friends() {
        json friends = json::array();
        for (const auto& p : store_.Friends(SignedIn().id)) friends.push_back(ProfileJson(p));
        return Json(200, {{"friends", friends}});
    }

    Response AddFriend() {
        const Player& player = SignedIn();
        const json body = Body(request_);
        std::string code = StringField(body, "friendCode");
        if (!IsToken(code, 16)) Fail(400, "bad_request", "\"friendCode\" is the code another player was shown");
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto found = store_.AddFriend(player.id, code);
        if (!found) Fail(404, "not_found", "no other player has this friend code");
        return Json(200, ProfileJson(*found));
    }

    Response RemoveFriend(const std::string& publicId) {
        const Player& player = SignedIn();
        if (!IsToken(publicId, 32)) Fail(400, "bad_request", "not a player id");
        if (!store_.RemoveFriend(player.id, publicId)) Fail(404, "not_found", "this player is not a friend");
        return Json(200, {{"removed", true}});
    }

    Response ReportScore(const std::string& boardId) {
        const auto& board = Board(boardId);
        const Player& player = SignedIn();
        const json body = Body(request_);
        const std::int64_t score = IntegerField(body, "score");
        std::optional<std::int64_t> runCounter;
        if (Field(body, "runCounter")) {
            runCounter = IntegerField(body, "runCounter");
            if (*runCounter < 0) Fail(400, "bad_request", "\"runCounter\" must not be negative");
        }
        const std::string replayText = StringField(body, "replay", false);
        if (replayText.empty()) Fail(400, "replay_missing", "a score is reported with its run's replay");
        if (replayText.size() > (settings_.maxReplayBytes + 2) / 3 * 4) Fail(413, "too_large", "the replay is too large");
        const auto replay = crypto::DecodeBase64(replayText);
        if (!replay) Fail(400, "bad_replay", "\"replay\" must be the replay file in base64");
        const std::string& key = request_.idempotencyKey;
        if (!key.empty() && !IsToken(key, 100, "-_.:"))
            Fail(400, "bad_request", "Idempotency-Key is 1 to 100 letters, digits, - _ . or :");
        Submission s = store_.Submit(player.id, tokenSha256_, settings_.reportsPerMinute, std::string(board.id), score,
                                     *replay, key, runCounter);
        if (s.overBudget) {
            Response r = Json(429, {{"error", "rate_limited"}, {"message", "too many reports: try again in a minute"}});
            r.headers.push_back({"Retry-After", "60"});
            return r;
        }
        if (s.keyReused) Fail(422, "idempotency_key_reused", "this Idempotency-Key was used for another replay");
        // The same replay again is a retry and gets the first answer, but not with another score:
        // that claim was never verified.
        if (s.duplicate && s.claimedScore != score)
            Fail(422, "replay_reused", "this run was reported before, with another score");
        const auto wait = std::chrono::milliseconds(
            QueryInteger(request_, "wait", static_cast<int>(settings_.verifyWait.count() / 1000), 0, 30) * 1000);
        const auto deadline = std::chrono::steady_clock::now() + std::min(wait, settings_.verifyWait);
        while (s.status == "queued" && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(settings_.verifyPoll);
            const bool duplicate = s.duplicate;
            s = *store_.FindSubmission(player.id, s.id);
            s.duplicate = duplicate;
        }
        return SubmissionAnswer(s);
    }

    static Response SubmissionAnswer(const Submission& s) {
        json body = {{"submission", s.id}, {"status", s.status}, {"score", s.claimedScore}, {"leaderboard", s.board}};
        if (s.duplicate) body["duplicate"] = true;
        if (s.status == "refused") {
            body["error"] = s.reason;
            body["message"] = s.message;
            return Json(s.reason == "game_version" ? 426 : 422, body);
        }
        return Json(s.status == "accepted" ? 200 : 202, body);
    }

    Response SubmissionState(const std::string& idText) {
        const Player& player = SignedIn();
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (error != std::errc() || end != idText.data() + idText.size()) Fail(400, "bad_request", "not a submission id");
        const auto s = store_.FindSubmission(player.id, id);
        if (!s) Fail(404, "not_found", "no such submission of yours");
        Response r = SubmissionAnswer(*s);
        if (r.status >= 400) r.status = 200;  // the look-up itself succeeded
        return r;
    }

    Response Top(const std::string& boardId) {
        const auto& board = Board(boardId);
        const Period period = QueryPeriod(request_);
        const int limit = QueryInteger(request_, "limit", 10, 1, 100);
        const std::string scope = QueryValue(request_, "scope").value_or("all");
        if (scope != "all" && scope != "friends") Fail(400, "bad_request", "\"scope\" must be all or friends");
        std::optional<std::int64_t> friendsOf;
        if (scope == "friends") friendsOf = SignedIn().id;
        json entries = json::array();
        for (const auto& e : store_.Top(std::string(board.id), period, limit, friendsOf)) entries.push_back(EntryJson(e));
        return Json(200, {{"leaderboard", board.id}, {"window", PeriodName(period)}, {"entries", entries}});
    }

    Response Around(const std::string& boardId) {
        const auto& board = Board(boardId);
        const Period period = QueryPeriod(request_);
        const int count = QueryInteger(request_, "count", 5, 0, 50);
        const AroundPlayer around = store_.Around(std::string(board.id), period, SignedIn().id, count);
        json entries = json::array();
        for (const auto& e : around.entries) entries.push_back(EntryJson(e));
        return Json(200, {{"leaderboard", board.id},
                          {"window", PeriodName(period)},
                          {"player", around.player ? EntryJson(*around.player) : json(nullptr)},
                          {"entries", entries}});
    }

    Response Achievements() {
        const Player& player = SignedIn();
        const auto states = store_.Achievements(player.id);
        json list = json::array();
        for (const auto& a : GameServicesSettings::Achievements()) {
            AchievementState state;
            for (const auto& s : states)
                if (s.id == a.id) state = s;
            list.push_back({{"id", a.id},
                            {"name", a.name},
                            {"description", a.description},
                            {"hidden", a.hidden && !state.revealed && !state.unlocked},
                            {"unlocked", state.unlocked},
                            {"progress", state.progress}});
        }
        return Json(200, {{"achievements", list}});
    }

    Response AchievementAction(const std::string& id, const std::string& action) {
        const auto& achievement = Achievement(id);
        const Player& player = SignedIn();
        const std::string key(achievement.id);
        if (action == "unlock") {
            store_.UnlockAchievement(player.id, key);
        } else if (action == "reveal") {
            store_.RevealAchievement(player.id, key);
        } else if (action == "progress") {
            const json body = Body(request_);
            const json* percent = Field(body, "percent");
            if (!percent || !percent->is_number() || !std::isfinite(percent->get<double>()) ||
                percent->get<double>() < 0 || percent->get<double>() > 100)
                Fail(400, "bad_request", "\"percent\" must be a number from 0 to 100");
            store_.ReportAchievementProgress(player.id, key, percent->get<double>());
        } else {
            Fail(404, "not_found", "the actions are unlock, reveal and progress");
        }
        return Achievements();
    }

    Response SavedGames() {
        json list = json::array();
        for (const auto& g : store_.SavedGames(SignedIn().id)) list.push_back(SavedGameJson(g, false));
        return Json(200, {{"savedGames", list}});
    }

    Response ReadSavedGame(const std::string& nameText) {
        const std::string name = SavedGameName(nameText);
        const auto game = store_.ReadSavedGame(SignedIn().id, name);
        if (!game) Fail(404, "not_found", "no saved game of yours has this name");
        return Json(200, SavedGameJson(*game, true));
    }

    Response WriteSavedGame(const std::string& nameText) {
        SavedGame game;
        game.name = SavedGameName(nameText);
        const Player& player = SignedIn();
        const json body = Body(request_);
        const std::int64_t expected = IntegerField(body, "version");
        if (expected < 0) Fail(400, "bad_request", "\"version\" is the version read, or 0 for a new saved game");
        const std::string dataText = StringField(body, "data");
        if (dataText.size() > (settings_.maxSavedGameBytes + 2) / 3 * 4) Fail(413, "too_large", "the saved game is too large");
        const auto data = crypto::DecodeBase64(dataText);
        if (!data) Fail(400, "bad_request", "\"data\" must be base64");
        game.data = *data;
        game.description = StringField(body, "description", false);
        if (game.description.size() > 200 || !IsPlainText(game.description))
            Fail(400, "bad_request", "\"description\" is at most 200 bytes of text without control characters");
        game.playedTimeMs = IntegerField(body, "playedTimeMs", 0);
        if (game.playedTimeMs < 0) Fail(400, "bad_request", "\"playedTimeMs\" must not be negative");
        const SavedGameWrite write = store_.WriteSavedGame(player.id, game, expected);
        if (!write.written) {
            return Json(409, {{"error", "stale_version"},
                              {"message", "the saved game changed since it was read: resolve and write again"},
                              {"savedGame", write.current ? SavedGameJson(*write.current, true) : json(nullptr)}});
        }
        return Json(200, SavedGameJson(*write.current, false));
    }

    Response DeleteSavedGame(const std::string& nameText) {
        const std::string name = SavedGameName(nameText);
        if (!store_.DeleteSavedGame(SignedIn().id, name)) Fail(404, "not_found", "no saved game of yours has this name");
        return Json(200, {{"deleted", true}});
    }

    Store& store_;
    Metrics& metrics_;
    const ApiSettings& settings_;
    const Request& request_;
    Response& response_;
    std::optional<Player> player_;
    std::string tokenSha256_;
};
}  // namespace

Api::Api(Store& store, Metrics& metrics, ApiSettings settings)
    : store_(store), metrics_(metrics), settings_(settings) {}

Response Api::Handle(const Request& request) {
    Response context;
    Response answer;
    try {
        answer = Handler(store_, metrics_, settings_, request, context).Route();
    } catch (const ApiError& e) {
        answer = Json(e.status, {{"error", e.code}, {"message", e.message}});
    } catch (const DatabaseUnavailable&) {
        answer = Json(503, {{"error", "unavailable"}, {"message", "the service is unavailable: try again later"}});
        answer.headers.push_back({"Retry-After", "5"});
    } catch (const std::exception& e) {
        answer = Json(500, {{"error", "internal"}, {"message", "the server failed on this request"}});
        answer.fault = e.what();
    }
    answer.route = context.route.empty() ? "unknown" : context.route;
    answer.playerId = context.playerId;
    return answer;
}

}  // namespace sploofserver
