/*
 * Runs the game services over HTTP from the main thread's frame loop. Answers arrive on the
 * transport's thread, go through inbox_ and run in BeginFrame, so the client's members are touched
 * on the main thread alone. Scores, unlocks, reveals and progress are written to outbox_ and sent
 * one at a time once a player is signed in, and they leave it only after a final answer. Queries
 * go straight out through SendSignedIn, which renews an expired session by itself. Screens and
 * toasts are only asked for by the other methods; BeginFrame builds them at its end.
 */
#include "platform/gameservices/net/network_game_services_client.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/gameservices/local/service_screens.h"
#include "platform/gameservices/net/run_seed.h"

namespace gameservices {
namespace {

using engine::Debug;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

const engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
// Written as hexadecimal, 32 bytes make the 64 digits that the secret's file must hold.
constexpr std::size_t kDeviceSecretBytes = 32;
constexpr std::size_t kToastNameRoom = 48;
// A report waits this long, on the transport's thread, for the service's verdict, so that a
// refused score (another game version: "update the game") reaches the player; a verdict that
// takes longer comes back as queued and the service keeps the report.
constexpr int kVerdictWaitSeconds = 10;
// services/runs.json: the player this device signed in as last, and each player's visit counter.
constexpr const char* kLastPlayer = "lastPlayer";

// Exceptions are off in the parse, so broken text gives a discarded value instead of a throw. That
// and any non-object become null, on which contains() is simply false, so callers can look up keys
// without checking first.
Json ParseObject(const HttpResponse& response) {
    Json body = Json::parse(response.body, nullptr, false);
    return body.is_object() ? body : Json();
}

// A missing key and a value of another type both give an empty string, so callers need to test
// only for emptiness.
std::string Text(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>()
                                                                                 : std::string();
}

/// Worth sending again later: no answer, the service busy or failing.
bool IsTransient(const HttpResponse& response) {
    return !response.answered() || response.status >= 500 || response.status == 429 || response.status == 408;
}

// Gives "404: no such board" when the body has a message, plain "404" when it has none, and the
// transport's reason when no answer came.
std::string Describe(const HttpResponse& response) {
    if (!response.answered()) return "no answer (" + response.failure + ")";
    const std::string message = Text(ParseObject(response), "message");
    return std::to_string(response.status) + (message.empty() ? "" : ": " + message);
}

// Only lower-case digits pass, and an empty text passes too, so callers check the length
// themselves.
bool IsHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// An entry without a whole-number rank and score is dropped, but a missing name only leaves the
// name empty. An entry without a playerId cannot be marked as the player's own, since a sign-in
// with an empty id is not accepted.
std::optional<BoardRow> ReadRow(const Json& entry, const std::string& playerId) {
    if (!entry.is_object() || !entry.contains("rank") || !entry["rank"].is_number_integer() ||
        !entry.contains("score") || !entry["score"].is_number_integer()) {
        return std::nullopt;
    }
    return BoardRow{entry["rank"].get<std::int64_t>(), Text(entry, "name"), entry["score"].get<std::int64_t>(),
                    Text(entry, "playerId") == playerId};
}

// Keeps failure and emptiness apart: nullopt means the list could not be read, an empty vector
// that the service answered with nobody in it.
std::optional<std::vector<PlayerProfile>> ReadProfiles(const HttpResponse& response, const char* list) {
    const Json body = ParseObject(response);
    if (response.status != 200 || !body.contains(list) || !body[list].is_array()) return std::nullopt;
    std::vector<PlayerProfile> profiles;
    for (const Json& player : body[list]) profiles.push_back({Text(player, "name"), Text(player, "playerId")});
    return profiles;
}

}  // namespace

// The secret is what makes this device the same player at each launch. An existing file is
// therefore never replaced here, even when it is damaged or cannot be opened: the caller gets an
// empty string and the reason in `error`.
std::string LoadOrMakeDeviceSecret(const std::filesystem::path& servicesFolder, std::string& error) {
    const std::filesystem::path file = servicesFolder / "device_secret";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string secret;
        if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
            // Room for 64 digits and a two-character line end, 66 bytes. A file with more digits
            // than that still reads as longer than 64 and fails the length check below.
            char buffer[2 * kDeviceSecretBytes + 2] = {};
            const std::size_t read = std::fread(buffer, 1, sizeof buffer, in);
            std::fclose(in);
            secret.assign(buffer, read);
            while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
        }
        if (secret.size() == 2 * kDeviceSecretBytes && IsHex(secret)) return secret;
        error = file.string() + " is damaged: it must hold " + std::to_string(2 * kDeviceSecretBytes) +
                " hexadecimal digits (remove it to sign in as a new player)";
        return {};
    }
    std::filesystem::create_directories(servicesFolder, ec);
    const std::string secret = RandomHex(kDeviceSecretBytes);
    engine::AtomicTarget target(file);
    target.ownerOnly = true;
    // The secret is returned only once it is on disk. One used without being kept would sign in a
    // player whom the next launch could not find again.
    if (std::string failure = engine::WriteFileAtomically(target, secret + "\n"); !failure.empty()) {
        error = failure;
        return {};
    }
    return secret;
}

// Members are initialised in the order the class declares them, not the order listed here, so
// folder_ has to be declared before outbox_ and runs_, which are built from it. The callbacks
// given to savedGames_ capture `this` and read the members when they are called.
NetworkGameServicesClient::NetworkGameServicesClient(const std::filesystem::path& dataDir,
                                                     std::shared_ptr<HttpTransport> transport, ReplaySource replays)
    : folder_(dataDir / "services"),
      replays_(std::move(replays)),
      outbox_(folder_),
      runs_(folder_ / "runs.json"),
      savedGames_([this](HttpRequest request, NetworkSavedGames::Answer onAnswer) {
                      SendSignedIn(std::move(request), std::move(onAnswer));
                  },
                  [this](std::function<void()> work) { inbox_->Post(std::move(work)); },
                  [this] { return player_.has_value(); }),
      transport_(std::move(transport)) {
    Debug::Log("Network game services: {} ({} reports waiting from before)", transport_->Describe(), outbox_.size());
    Initialize();
}

NetworkGameServicesClient::~NetworkGameServicesClient() { Flush(); }

void NetworkGameServicesClient::Flush() {
    QueueScores(true);  // the program quits after a frame: its runs' replays are kept
    // Comes after QueueScores, so that the reports it has just added are flushed with the rest.
    outbox_.Flush();
}

// The transport may call back on any thread, so its callback does nothing but post to the inbox.
// It holds its own copy of inbox_ rather than reaching for it through `this`, and onAnswer runs at
// a later RunPosted.
void NetworkGameServicesClient::Send(HttpRequest request, Answer onAnswer) {
    transport_->Send(std::move(request), [inbox = inbox_, onAnswer = std::move(onAnswer)](HttpResponse response) mutable {
        inbox->Post([onAnswer = std::move(onAnswer), response = std::move(response)] { onAnswer(response); });
    });
}

// Sends with the current session's token. Without a player the answer is a status of 0, and it is
// posted rather than called here, so onAnswer never runs inside this call and callers see the same
// order of events either way.
void NetworkGameServicesClient::SendSignedIn(HttpRequest request, Answer onAnswer) {
    if (!player_) {
        inbox_->Post([onAnswer = std::move(onAnswer)] { onAnswer({0, {}, "no player is signed in"}); });
        return;
    }
    request.bearerToken = token_;
    // The copy is needed because the request itself is moved into the transport, and a 401 calls
    // for sending it a second time. Its old token does no harm: SendSignedIn writes the new one
    // over it.
    HttpRequest again = request;
    Send(std::move(request), [this, again = std::move(again), onAnswer](const HttpResponse& response) mutable {
        if (response.status != 401) {
            onAnswer(response);
            return;
        }
        // The session ran out: sign in again, then send once more with the new token.
        afterSignIn_.emplace_back(std::move(again), std::move(onAnswer));
        TrySignIn();
    });
}

void NetworkGameServicesClient::Initialize() {
    // The client signs in as soon as it is installed, so that the first course visit can be
    // seeded for the player; a game that asks later still hears of the sign-in.
    if (player_) {
        // Raised through the inbox, so a game that subscribes right after this call still hears of
        // it. The player is checked again because a SignOut may come in between.
        inbox_->Post([this] {
            if (player_) signInHandlers_.Raise();
        });
        return;
    }
    if (wantSignIn_) return;
    wantSignIn_ = true;
    // Makes the sign-in due at once; the request itself goes out from the next BeginFrame.
    signInAt_ = Clock::now();
}

void NetworkGameServicesClient::TrySignIn() {
    // Several requests may come back with 401 while one sign-in is under way. They all wait in
    // afterSignIn_ for its answer instead of each starting another.
    if (signingIn_) return;
    if (deviceSecret_.empty()) {
        std::string error;
        deviceSecret_ = LoadOrMakeDeviceSecret(folder_, error);
        if (deviceSecret_.empty()) {
            Debug::Log("Network game services: cannot sign in: {}", error);
            // Stops BeginFrame from trying the same unusable file again in every frame; a later
            // Initialize sets the wish again.
            wantSignIn_ = false;
            return;
        }
    }
    signingIn_ = true;
    Send({"POST", "/v1/sessions", {}, {}, Json{{"deviceSecret", deviceSecret_}}.dump()},
         [this](const HttpResponse& response) { SignInAnswered(response); });
}

// Ends a sign-in in one of three ways: success stores the session and sends the waiting requests,
// a passing failure sets a time for the next try, and a refusal stops trying. In each of them the
// requests in afterSignIn_ are either sent or answered.
void NetworkGameServicesClient::SignInAnswered(const HttpResponse& response) {
    signingIn_ = false;
    const Json body = ParseObject(response);
    const std::string token = Text(body, "token");
    if (response.status == 200 && !token.empty() && !Text(body, "playerId").empty()) {
        // Read before player_ is set below. A renewal after a 401 finds the player still there and
        // ends once the waiting requests are sent, so the toast and the sign-in handlers are not
        // repeated. After a SignOut the next sign-in counts as first again.
        const bool first = !player_;
        token_ = token;
        player_ = NetworkPlayer{Text(body, "playerId"), Text(body, "name"), Text(body, "friendCode")};
        signInDelay_ = kFirstRetrySeconds;
        std::vector<std::pair<HttpRequest, Answer>> waiting = std::move(afterSignIn_);
        afterSignIn_.clear();
        // Needs token_ and player_ to be set already, as SendSignedIn reads both.
        for (auto& [request, onAnswer] : waiting) SendSignedIn(std::move(request), std::move(onAnswer));
        if (!first) return;
        Debug::Log("Network game services: signed in as {} ({})", player_->name, player_->id);
        RememberPlayer();
        toastsWaiting_.push_back("Signed in as\n" + player_->name);
        SendSignedIn({"GET", "/v1/achievements", {}, {}, {}}, [this](const HttpResponse& answer) {
            if (answer.status == 200) achievementsJson_ = answer.body;
        });
        signInHandlers_.Raise();
        return;
    }
    std::vector<std::pair<HttpRequest, Answer>> waiting = std::move(afterSignIn_);
    afterSignIn_.clear();
    // Status 0 counts as transient, so a report that waited here stays in the outbox and is tried
    // again later.
    for (auto& [request, onAnswer] : waiting) onAnswer({0, {}, "the sign-in failed"});
    if (IsTransient(response)) {
        // The delay still has its first value only at the start of a run of failures, so one line
        // is logged per outage. The check has to come before RetryLater, which doubles the delay.
        if (signInDelay_ == kFirstRetrySeconds) Debug::Log("Network game services: sign-in waits: {}", Describe(response));
        RetryLater(signInDelay_, signInAt_);
        return;
    }
    Debug::Log("Network game services: sign-in refused: {}", Describe(response));
    wantSignIn_ = false;
}

// Sets the next try from the current delay, then doubles the delay up to the limit: waits of d,
// 2d, 4d and so on. Whoever gets a success has to put the delay back to kFirstRetrySeconds.
void NetworkGameServicesClient::RetryLater(double& delay, Clock::time_point& at) {
    at = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
    delay = std::min(delay * 2.0, kLongestRetrySeconds);
}

SubscriptionToken NetworkGameServicesClient::SubscribeSignInSucceeded(SignInSucceededHandler handler) {
    return signInHandlers_.Subscribe(std::move(handler));
}

void NetworkGameServicesClient::UnsubscribeSignInSucceeded(SubscriptionToken token) {
    signInHandlers_.Unsubscribe(token);
}

// Reports in the outbox are left alone and wait, since SendNextReport needs a player. Board
// answers still on their way are dropped by the player_ check in LoadBoard's callbacks.
void NetworkGameServicesClient::SignOut() {
    if (!player_ && !wantSignIn_) return;
    player_.reset();
    token_.clear();
    wantSignIn_ = false;
    savedGames_.CloseAll();
    if (screen_.IsOpen()) screen_.Close();
    shown_ = Screen::None;
    Debug::Log("Network game services: signed out");
}

// Counts one more visit for the player and derives the run's seed from the player's id and that
// count. Gives nullopt when no player is known, neither signed in nor remembered from before;
// visitCounter_ then stays empty and scores carry no runCounter.
std::optional<NetworkGameServicesClient::RunSeed> NetworkGameServicesClient::NextRunSeed() {
    visitCounter_.reset();
    // Before this launch's sign-in has answered, the player this device signed in as last: the
    // same device secret signs in as the same player, so the visit counts for them.
    Json runs = runs_.LoadObject();
    if (!runs.is_object()) runs = Json::object();
    const std::string playerId = player_ ? player_->id : Text(runs, kLastPlayer);
    if (playerId.empty()) return std::nullopt;
    Json& counters = runs["counters"];
    if (!counters.is_object()) counters = Json::object();
    const Json& last = counters.contains(playerId) ? counters[playerId] : Json();
    // A stored 7 gives 8; a missing entry, or one that is not an unsigned number, starts at 1.
    const std::uint64_t counter = (last.is_number_unsigned() ? last.get<std::uint64_t>() : 0) + 1;
    counters[playerId] = counter;
    runs[kLastPlayer] = playerId;
    // A failed save does not hold up the run: the seed is still given out, but the next launch
    // counts on from the older number.
    if (!runs_.Save(runs)) Debug::Log("Network game services: the visit counter could not be kept");
    visitCounter_ = counter;
    return RunSeed{DeriveRunSeed(playerId, counter), counter};
}

void NetworkGameServicesClient::RememberPlayer() {
    Json runs = runs_.LoadObject();
    if (!runs.is_object()) runs = Json::object();
    // Spares a write to disk when the same player signs in again, which is the usual case.
    if (Text(runs, kLastPlayer) == player_->id) return;
    runs[kLastPlayer] = player_->id;
    if (!runs_.Save(runs)) Debug::Log("Network game services: the player's id could not be kept");
}

void NetworkGameServicesClient::Queue(std::string method, std::string path, std::string body) {
    // An unlock, reveal or progress already waiting says all the same one would.
    if (outbox_.Holds(method, path, body)) return;
    outbox_.Add(std::move(method), std::move(path), std::move(body));
}

// Sends the report at the front of the outbox, and no other until that one is answered, so reports
// reach the service in the order they were queued. It does nothing while a sign-in is under way or
// before the retry time has come.
void NetworkGameServicesClient::SendNextReport() {
    const OutboxEntry* next = outbox_.Front();
    if (!next || !player_ || signingIn_ || reportInFlight_ || Clock::now() < reportAt_) return;
    reportInFlight_ = true;
    const std::string key = next->key;
    // The entry's own key goes along as the idempotency key, so a retry after a lost answer
    // carries the same key as the first attempt.
    SendSignedIn({next->method, next->path, {}, next->key, next->body},
                 [this, key](const HttpResponse& response) { ReportAnswered(key, response); });
}

// A transient failure leaves the report at the front for another try. Any other answer, acceptance
// or refusal, is final and removes it, so a report the service will not take cannot block those
// behind it.
void NetworkGameServicesClient::ReportAnswered(const std::string& key, const HttpResponse& response) {
    reportInFlight_ = false;
    const OutboxEntry* sent = outbox_.Front();
    // The path is taken only while the front entry is still the one that was sent; otherwise it
    // stays empty and no remembered best is found under it.
    const std::string path = sent && sent->key == key ? sent->path : std::string();
    if (IsTransient(response)) {
        if (reportDelay_ == kFirstRetrySeconds) {
            Debug::Log("Network game services: {} reports wait: {}", outbox_.size(), Describe(response));
        }
        RetryLater(reportDelay_, reportAt_);
        return;
    }
    reportDelay_ = kFirstRetrySeconds;
    if (response.status >= 200 && response.status < 300) {
        Debug::Log("Network game services: sent {} ({})", path, response.status);
    } else {
        Debug::Log("Network game services: refused {}: {}", path, Describe(response));
        if (response.status == 426) toastsWaiting_.push_back("Update the game\nto report scores");
        // A refused score does not stand in the way of the same score from a later run.
        const auto best = reportedBest_.find(path);
        if (best != reportedBest_.end() && sent) {
            const Json body = Json::parse(sent->body, nullptr, false);
            // Forgets the best only if it is the refused score. With 500 refused but 700 reported
            // since, the 700 stays and goes on holding back lower scores.
            if (body.is_object() && body.value("score", Json()) == best->second) reportedBest_.erase(best);
        }
    }
    outbox_.Remove(key);
}

// The callback always comes through the inbox, never during this call. nullopt stands for an
// unknown board, no player, a failed request and a player without a score alike.
void NetworkGameServicesClient::LoadLocalUserScore(std::string_view leaderboardName, ScoreLoadedCallback onLoad) {
    const std::string name(leaderboardName);
    const ServiceId* board = GameServicesSettings::Find(ServiceKind::Leaderboard, leaderboardName);
    if (!board) Debug::Log("Network game services: score load: no leaderboard is named \"{}\"", leaderboardName);
    if (!board || !player_) {
        inbox_->Post([name, onLoad = std::move(onLoad)] {
            if (onLoad) onLoad(name, std::nullopt);
        });
        return;
    }
    SendSignedIn({"GET", "/v1/leaderboards/" + std::string(board->id) + "/around?window=all&count=0", {}, {}, {}},
                 [name, onLoad = std::move(onLoad)](const HttpResponse& response) {
                     std::optional<LeaderboardScore> score;
                     const Json body = ParseObject(response);
                     if (response.status == 200 && body.contains("player") && body["player"].is_object() &&
                         body["player"].contains("score") && body["player"]["score"].is_number_integer()) {
                         score = LeaderboardScore{body["player"]["score"].get<std::int64_t>()};
                     }
                     if (onLoad) onLoad(name, score);
                 });
}

// Only takes note of the score and the visit it belongs to; QueueScores turns it into a report
// once the replay can be read. visitCounter_ is copied now because the next NextRunSeed changes
// it.
void NetworkGameServicesClient::ReportScore(std::int64_t score, std::string_view leaderboardName) {
    const ServiceId* board = GameServicesSettings::Find(ServiceKind::Leaderboard, leaderboardName);
    if (!board) {
        Debug::Log("Network game services: score report: no leaderboard is named \"{}\"", leaderboardName);
        return;
    }
    std::string path = "/v1/leaderboards/" + std::string(board->id) + "/scores?wait=" + std::to_string(kVerdictWaitSeconds);
    // After 500 was reported, 450 and another 500 are dropped here and 510 goes on. The best is
    // kept per path, and so per board.
    if (const auto best = reportedBest_.find(path); best != reportedBest_.end() && score <= best->second) {
        Debug::Log("Network game services: score {} is not sent: {} was reported before", score, best->second);
        return;
    }
    reportedBest_[path] = score;
    // The run's replay is kept at the end of the frame that ended it: it is read in the next.
    pendingScores_.push_back({score, std::move(path), visitCounter_, beginFrames_});
}

// Moves the scores whose run has ended into the outbox, each with its replay in base64. A score
// without a replay is logged and dropped. With `all` set, the wait for the frame's end is skipped.
void NetworkGameServicesClient::QueueScores(bool all) {
    for (auto pending = pendingScores_.begin(); pending != pendingScores_.end();) {
        // Reported in the frame before this one at the latest, whether before or after its
        // start, so the frame that ended the run has ended.
        if (!all && beginFrames_ < pending->reportedAt + 2) {
            ++pending;
            continue;
        }
        const std::vector<std::uint8_t> replay = replays_ ? replays_() : std::vector<std::uint8_t>{};
        if (replay.empty()) {
            Debug::Log("Network game services: score report: the run left no replay, so the service cannot take {}",
                       pending->score);
        } else {
            Json body{{"score", pending->score},
                      {"replay", crypto::EncodeBase64({reinterpret_cast<const char*>(replay.data()), replay.size()})}};
            if (pending->runCounter) body["runCounter"] = *pending->runCounter;
            Queue("POST", pending->path, body.dump());
            Debug::Log("Network game services: score {} waits to be sent ({} reports waiting)", pending->score,
                       outbox_.size());
        }
        pending = pendingScores_.erase(pending);
    }
}

void NetworkGameServicesClient::ShowLeaderboardUI() {
    wanted_ = Screen::Leaderboard;
    LoadBoard(BoardTab::AllTime);
}

void NetworkGameServicesClient::LoadBoard(BoardTab tab) {
    // Numbers each load so that only the latest may fill board_. If the player taps Today (4) and
    // then Friends (5), the answer to 4 finds boardRequest_ at 5 and is ignored.
    const std::uint64_t request = ++boardRequest_;
    board_ = BoardView{tab, player_ ? BoardView::State::Loading : BoardView::State::Unreachable, {}, std::nullopt};
    screenChanged_ = true;
    if (!player_) return;
    // Relies on the settings holding at least one leaderboard, as front() of an empty list is
    // undefined.
    const std::string board(GameServicesSettings::Leaderboards().front().id);
    const std::string window = BoardWindow(tab);
    SendSignedIn(
        {"GET", "/v1/leaderboards/" + board + "/top?window=" + window + "&limit=10&scope=" + BoardScope(tab), {}, {}, {}},
        [this, request, board, window, tab](const HttpResponse& response) {
            if (request != boardRequest_ || !player_) return;
            const Json body = ParseObject(response);
            screenChanged_ = true;
            if (response.status != 200 || !body.contains("entries") || !body["entries"].is_array()) {
                board_.state = BoardView::State::Unreachable;
                return;
            }
            for (const Json& entry : body["entries"]) {
                if (auto row = ReadRow(entry, player_->id)) board_.top.push_back(std::move(*row));
            }
            // The rows can be shown before the player's own entry is known; its answer sets
            // screenChanged_ again and the screen is built a second time with it.
            board_.state = BoardView::State::Shown;
            if (tab == BoardTab::Friends) return;  // the player's row is among the friends' rows
            SendSignedIn({"GET", "/v1/leaderboards/" + board + "/around?window=" + window + "&count=0", {}, {}, {}},
                         [this, request](const HttpResponse& around) {
                             if (request != boardRequest_ || !player_) return;
                             const Json own = ParseObject(around);
                             if (around.status == 200 && own.contains("player")) {
                                 board_.own = ReadRow(own["player"], player_->id);
                                 screenChanged_ = true;
                             }
                         });
        });
}

void NetworkGameServicesClient::UnlockAchievement(std::string_view achievementName) {
    const ServiceId* achievement = GameServicesSettings::Find(ServiceKind::Achievement, achievementName);
    if (!achievement) {
        Debug::Log("Network game services: unlock: no achievement is named \"{}\"", achievementName);
        return;
    }
    // An unlock known to the service, or made in this launch, shows no toast again.
    const std::string id(achievement->id);
    bool known = std::find(unlockedHere_.begin(), unlockedHere_.end(), id) != unlockedHere_.end();
    // Before the list has been loaded this text does not parse, and the check below then skips it;
    // only unlockedHere_ decides about the toast.
    const Json list = Json::parse(achievementsJson_, nullptr, false);
    if (list.is_object() && list.contains("achievements") && list["achievements"].is_array()) {
        for (const Json& entry : list["achievements"]) {
            if (Text(entry, "id") == id && entry.contains("unlocked") && entry["unlocked"] == true) known = true;
        }
    }
    if (!known) {
        unlockedHere_.push_back(id);
        toastsWaiting_.push_back("Achievement unlocked\n" + std::string(achievement->name));
    }
    // Sent even when the unlock is already known: `known` governs the toast alone.
    Queue("POST", "/v1/achievements/" + id + "/unlock", "{}");
}

void NetworkGameServicesClient::RevealAchievement(std::string_view achievementName) {
    const ServiceId* achievement = GameServicesSettings::Find(ServiceKind::Achievement, achievementName);
    if (!achievement) {
        Debug::Log("Network game services: reveal: no achievement is named \"{}\"", achievementName);
        return;
    }
    Queue("POST", "/v1/achievements/" + std::string(achievement->id) + "/reveal", "{}");
}

void NetworkGameServicesClient::ReportAchievementProgress(std::string_view achievementName, double percent) {
    const ServiceId* achievement = GameServicesSettings::Find(ServiceKind::Achievement, achievementName);
    // NaN has to be refused before the clamp below, which would let it through. Finite values are
    // brought into range instead: 120 becomes 100 and -5 becomes 0.
    if (!achievement || !std::isfinite(percent)) {
        Debug::Log("Network game services: progress: refused {} % for \"{}\"", percent, achievementName);
        return;
    }
    Queue("POST", "/v1/achievements/" + std::string(achievement->id) + "/progress",
          Json{{"percent", std::clamp(percent, 0.0, 100.0)}}.dump());
}

void NetworkGameServicesClient::ShowAchievementsUI() {
    // The screen opens at the next BeginFrame with the list from before, if any, and is built
    // again when the fresh one arrives. A failed request leaves the older list in place.
    wanted_ = Screen::Achievements;
    SendSignedIn({"GET", "/v1/achievements", {}, {}, {}}, [this](const HttpResponse& response) {
        if (response.status != 200) return;
        achievementsJson_ = response.body;
        screenChanged_ = true;
    });
}

void NetworkGameServicesClient::LoadFriends(ProfilesLoadedCallback onLoad) {
    SendSignedIn({"GET", "/v1/friends", {}, {}, {}}, [onLoad = std::move(onLoad)](const HttpResponse& response) {
        if (onLoad) onLoad(ReadProfiles(response, "friends"));
    });
}

void NetworkGameServicesClient::LoadUsers(std::vector<std::string> ids, ProfilesLoadedCallback onLoad) {
    std::string list;
    for (const std::string& id : ids) {
        // Ids that pass hold nothing but hexadecimal digits, so they can go into the query without
        // escaping.
        if (id.empty() || id.size() > 64 || !IsHex(id)) continue;  // no player has such an id
        if (!list.empty()) list += ',';
        list += id;
    }
    if (list.empty()) {
        // With nobody to ask for, a signed-in player gets an empty list and a signed-out one
        // nullopt, just as a request would have told them apart.
        inbox_->Post([onLoad = std::move(onLoad), signedIn = player_.has_value()] {
            if (onLoad) onLoad(signedIn ? std::optional<std::vector<PlayerProfile>>(std::vector<PlayerProfile>{})
                                        : std::nullopt);
        });
        return;
    }
    SendSignedIn({"GET", "/v1/players?ids=" + list, {}, {}, {}},
                 [onLoad = std::move(onLoad)](const HttpResponse& response) {
                     if (onLoad) onLoad(ReadProfiles(response, "players"));
                 });
}

// The order matters. Answers are taken in first, so that what they change is seen in this same
// frame; scores are queued before SendNextReport, so that one can leave at once; screens and
// toasts come last, when their data is settled.
void NetworkGameServicesClient::BeginFrame(engine::Scene& scene, double seconds) {
    ++beginFrames_;
    inbox_->RunPosted();
    QueueScores(false);
    const Clock::time_point now = Clock::now();
    outbox_.Poll(now);
    if (wantSignIn_ && !player_ && !signingIn_ && now >= signInAt_) TrySignIn();
    SendNextReport();
    OpenScreen(scene);
    ShowToasts(scene, seconds);
}

// Builds the wanted screen, or builds the open one again after its data changed; in other frames
// it only notices that the screen was closed.
void NetworkGameServicesClient::OpenScreen(engine::Scene& scene) {
    if (wanted_ != Screen::None) {
        shown_ = std::exchange(wanted_, Screen::None);
        screenChanged_ = true;
    }
    if (shown_ == Screen::None || !screenChanged_) {
        if (shown_ != Screen::None && !screen_.IsOpen()) shown_ = Screen::None;  // closed by Back
        return;
    }
    screenChanged_ = false;
    const auto close = [this] {
        screen_.Close();
        shown_ = Screen::None;
    };
    if (shown_ == Screen::Leaderboard) {
        engine::SceneObject& root = screen_.Open(scene, kLeaderboardScreen, kBackdrop, close);
        // A tab press calls LoadBoard, which only marks the screen as changed. The pressed button
        // is thus not replaced in the middle of its own callback but at a later OpenScreen.
        BuildBoardScreen(root, std::string(GameServicesSettings::Leaderboards().front().name), board_,
                         [this](BoardTab tab) { LoadBoard(tab); }, close);
        return;
    }
    const Json list = Json::parse(achievementsJson_, nullptr, false);
    std::vector<AchievementLine> lines;
    // The settings decide which achievements are listed and in what order; the service only
    // supplies their state, and its entries with other ids are ignored. The lines keep pointers
    // into this list, so it has to outlive the building of the screen.
    for (const ServiceId& achievement : GameServicesSettings::Achievements()) {
        AchievementRecord record;
        record.state = achievement.hidden ? AchievementState::Hidden : AchievementState::Revealed;
        if (list.is_object() && list.contains("achievements") && list["achievements"].is_array()) {
            for (const Json& entry : list["achievements"]) {
                if (Text(entry, "id") != achievement.id) continue;
                const bool unlocked = entry.contains("unlocked") && entry["unlocked"] == true;
                const bool hidden = entry.contains("hidden") && entry["hidden"] == true;
                record.state = unlocked ? AchievementState::Unlocked
                               : hidden ? AchievementState::Hidden
                                        : AchievementState::Revealed;
                if (entry.contains("progress") && entry["progress"].is_number()) record.percent = entry["progress"];
            }
        }
        lines.push_back({&achievement, record});
    }
    engine::SceneObject& root = screen_.Open(scene, kAchievementsScreen, kBackdrop, close);
    BuildAchievementsScreen(root, lines, close);
}

// Shows the waiting messages one after another, each for kToastSeconds. When one runs out, the
// next appears in the same call.
void NetworkGameServicesClient::ShowToasts(engine::Scene& scene, double seconds) {
    engine::SceneObject* toast = toast_.get();
    if (toast && &toast->scene() != &scene) {  // a scene that is not the one running now
        // The labels belong to the old toast, so everything is built anew for the running scene. A
        // message cut off by the change is not repeated, as it has already left the queue.
        toast->scene().Destroy(*toast);
        toast = nullptr;
    }
    if (!toast) {
        const Toast built = BuildToast(scene, kToastNameRoom);
        toast = &built.root;
        toast_ = toast;
        toastHeading_ = &built.heading;
        toastName_ = &built.name;
        toastShown_ = false;
    }
    if (toastShown_) {
        toastAge_ += seconds;
        if (toastAge_ < kToastSeconds) return;
        toast->SetActive(false);
        toastShown_ = false;
    }
    if (toastsWaiting_.empty()) return;
    const std::string& next = toastsWaiting_.front();
    // Messages are "heading\nname": "Signed in as\nAda" puts "Signed in as" in the heading and
    // "Ada" in the name.
    const std::size_t split = next.find('\n');
    if (engine::TextLabel* heading = toastHeading_.get()) heading->SetText(next.substr(0, split));
    if (engine::TextLabel* name = toastName_.get()) name->SetText(next.substr(split + 1));
    // Has to follow the two SetText calls, since `next` refers to the element erased here.
    toastsWaiting_.erase(toastsWaiting_.begin());
    // Moves the toast behind its siblings in order, so that a screen opened earlier in this frame
    // does not come after it.
    scene.SetAsLastSibling(*toast);
    toast->SetActive(true);
    toastShown_ = true;
    toastAge_ = 0.0;
}

}  // namespace gameservices
