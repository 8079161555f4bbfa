// The game-services client that reaches sploof-server over HTTP (docs/server.md). It signs in
// as soon as it is made (and again whenever its session runs out) with a device secret made
// once and kept in <dataDir>/services/device_secret (readable by its owner alone), and keeps
// the session token in memory only. Every request goes through the
// transport, off the main thread; answers, events and callbacks arrive on the main thread at
// the start of a later frame, so a frame never waits on the network. Reports (scores with the
// replay of their run, achievement unlocks, reveals and progress) wait in a durable outbox
// (service_outbox.h) and are sent one at a time, in order, while the service answers; offline,
// or on a server error, they wait and are tried again later, each under its own idempotency
// key. The leaderboard screen shows the real board (tabs for today, this week, all time and
// friends); a sign-in shows a toast with the player's name.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/modal_overlay.h"
#include "platform/engine/ui/text_label.h"
#include "platform/gameservices/game_services_client.h"
#include "platform/localclient/frame_driven.h"
#include "platform/localclient/subscribers.h"
#include "platform/gameservices/net/answer_inbox.h"
#include "platform/gameservices/net/board_screen.h"
#include "platform/gameservices/net/http_transport.h"
#include "platform/gameservices/net/network_saved_games.h"
#include "platform/gameservices/net/service_outbox.h"

namespace gameservices {

/// The signed-in player as the service knows them.
struct NetworkPlayer {
    std::string id;  // the public id: 32 hex digits
    std::string name;
    std::string friendCode;
};

class NetworkGameServicesClient final : public GameServicesClient, public localclient::FrameDriven {
public:
    /// The bytes of the replay of the run whose score is being reported; empty when there is none.
    using ReplaySource = std::function<std::vector<std::uint8_t>()>;

    static constexpr double kToastSeconds = 3.0;
    static constexpr const char* kLeaderboardScreen = "LeaderboardScreen";
    static constexpr const char* kAchievementsScreen = "AchievementsScreen";
    /// A failed sign-in or report is tried again after this, doubling up to kLongestRetry.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kLongestRetrySeconds = 30.0;

    NetworkGameServicesClient(const std::filesystem::path& dataDir, std::shared_ptr<HttpTransport> transport,
                              ReplaySource replays);
    ~NetworkGameServicesClient() override;

    bool IsInitialized() const override { return player_.has_value(); }
    void Initialize() override;
    SubscriptionToken SubscribeSignInSucceeded(SignInSucceededHandler handler) override;
    void UnsubscribeSignInSucceeded(SubscriptionToken token) override;
    void SignOut() override;

    void LoadLocalUserScore(std::string_view leaderboardName, ScoreLoadedCallback onLoad) override;
    void ReportScore(std::int64_t score, std::string_view leaderboardName) override;
    void ShowLeaderboardUI() override;

    void UnlockAchievement(std::string_view achievementName) override;
    void RevealAchievement(std::string_view achievementName) override;
    void ReportAchievementProgress(std::string_view achievementName, double percent) override;
    void ShowAchievementsUI() override;

    void LoadFriends(ProfilesLoadedCallback onLoad) override;
    void LoadUsers(std::vector<std::string> ids, ProfilesLoadedCallback onLoad) override;

    SavedGamesClient& SavedGames() override { return savedGames_; }
    void Flush() override;

    void BeginFrame(engine::Scene& scene, double seconds) override;

    /// The seed and counter of the next course visit of the signed-in player, or before the
    /// sign-in has answered of the player this device signed in as last (the counter rises by
    /// one per call and is kept in services/runs.json, so no visit of the player's is counted
    /// twice); none when the device has never signed in.
    struct RunSeed {
        std::uint32_t seed;
        std::uint64_t counter;
    };
    std::optional<RunSeed> NextRunSeed();

    /// The signed-in player; none before the first sign-in has succeeded.
    const std::optional<NetworkPlayer>& player() const { return player_; }
    /// Reports waiting for the service.
    std::size_t reportsWaiting() const { return outbox_.size(); }
    /// The shown screen's root, or null.
    engine::SceneObject* screen() const { return screen_.root(); }

private:
    using Answer = std::function<void(const HttpResponse&)>;
    enum class Screen { None, Leaderboard, Achievements };

    /// Sends `request` and runs `onAnswer` with the answer on the main thread, in a later frame.
    void Send(HttpRequest request, Answer onAnswer);
    /// Sends `request` with the session token; when the token was refused, signs in again and
    /// sends it once more.
    void SendSignedIn(HttpRequest request, Answer onAnswer);
    void TrySignIn();
    /// Keeps the signed-in player's id in services/runs.json for the next launch's first visit.
    void RememberPlayer();
    void SignInAnswered(const HttpResponse& response);
    void SendNextReport();
    void ReportAnswered(const std::string& key, const HttpResponse& response);
    void RetryLater(double& delay, std::chrono::steady_clock::time_point& at);
    void Queue(std::string method, std::string path, std::string body);
    /// Queues the scores reported before the last frame (`all`: every one), each with its run's replay.
    void QueueScores(bool all);
    void LoadBoard(BoardTab tab);
    void OpenScreen(engine::Scene& scene);
    void ShowToasts(engine::Scene& scene, double seconds);

    const std::filesystem::path folder_;
    ReplaySource replays_;
    std::string deviceSecret_;
    std::string token_;
    std::optional<NetworkPlayer> player_;
    bool signingIn_ = false;
    bool wantSignIn_ = false;
    double signInDelay_ = kFirstRetrySeconds;
    std::chrono::steady_clock::time_point signInAt_{};
    std::vector<std::pair<HttpRequest, Answer>> afterSignIn_;  // requests whose token was refused

    struct PendingScore {
        std::int64_t score;
        std::string path;
        std::optional<std::uint64_t> runCounter;
        std::uint64_t reportedAt;  // beginFrames_ then
    };
    std::vector<PendingScore> pendingScores_;
    // Per report path (one board each), the best score this launch reported there: the game
    // reports its high score at every game over, but a replay proves only its own last run, so
    // a score no higher than one already reported is not sent again.
    std::map<std::string, std::int64_t> reportedBest_;
    std::uint64_t beginFrames_ = 0;

    ServiceOutbox outbox_;
    localclient::JsonDataFile runs_;
    std::optional<std::uint64_t> visitCounter_;  // of the course visit being played, when seeded so
    bool reportInFlight_ = false;
    double reportDelay_ = kFirstRetrySeconds;
    std::chrono::steady_clock::time_point reportAt_{};

    localclient::Subscribers<SignInSucceededHandler> signInHandlers_;

    Screen wanted_ = Screen::None;
    Screen shown_ = Screen::None;
    bool screenChanged_ = false;
    BoardView board_;
    std::uint64_t boardRequest_ = 0;  // answers of an older tab are dropped
    std::string achievementsJson_;    // the last list the service gave, empty until then
    engine::ModalOverlay screen_;

    std::vector<std::string> unlockedHere_;   // ids of the unlocks made in this launch
    std::vector<std::string> toastsWaiting_;  // "heading\nname"
    engine::Ref<engine::SceneObject> toast_;
    engine::Ref<engine::TextLabel> toastHeading_;
    engine::Ref<engine::TextLabel> toastName_;
    bool toastShown_ = false;
    double toastAge_ = 0.0;

    std::shared_ptr<AnswerInbox> inbox_ = std::make_shared<AnswerInbox>();
    NetworkSavedGames savedGames_;
    // Last, so that it goes first: its thread's last answers still find the inbox.
    std::shared_ptr<HttpTransport> transport_;
};

/// Reads the device secret of `servicesFolder`, making one (32 random bytes as hex, readable by
/// its owner alone) on first use; empty with `error` set when it can neither be read nor made.
std::string LoadOrMakeDeviceSecret(const std::filesystem::path& servicesFolder, std::string& error);

}  // namespace gameservices
