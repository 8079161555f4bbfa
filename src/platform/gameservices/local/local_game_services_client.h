// The game-services client that the game ships with: it reaches no service and keeps the
// player's data on the device, under <dataDir>/services/, but behaves from the game's side as
// the online one does. Initialising signs in the local player of the settings after the
// settings' delay (or is refused, when the settings say so); every callback and event arrives
// on the main thread at the start of a later frame, never inside the request. The leaderboards
// keep each player's best score with its date; the achievements are those of the configuration
// table; the leaderboard and achievements screens are overlays over the game, closed by their
// button or the back action; an unlock shows a toast. Friends and profiles come from the
// settings; the saved games are files (local_saved_games.h). Scores and achievements are
// written in the background and seen through the client at once; Flush, and the destructor,
// wait until they are on the disk.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ui/modal_overlay.h"
#include "platform/engine/ui/text_label.h"
#include "platform/gameservices/game_services_client.h"
#include "platform/localclient/frame_driven.h"
#include "platform/gameservices/local/local_achievements.h"
#include "platform/gameservices/local/local_leaderboards.h"
#include "platform/gameservices/local/local_saved_games.h"
#include "platform/gameservices/local/local_settings.h"
#include "platform/localclient/main_thread_queue.h"
#include "platform/localclient/subscribers.h"

namespace gameservices {

class LocalGameServicesClient final : public GameServicesClient, public localclient::FrameDriven {
public:
    static constexpr double kToastSeconds = 3.0;
    /// Root names of the screens in the scene.
    static constexpr const char* kLeaderboardScreen = "LeaderboardScreen";
    static constexpr const char* kAchievementsScreen = "AchievementsScreen";

    /// Today's date as YYYY-MM-DD.
    using DateSource = std::function<std::string()>;

    /// Reads (or starts) the data under <dataDir>/services/. `today` dates the scores and
    /// unlocks; the system's local date when not given.
    explicit LocalGameServicesClient(const std::filesystem::path& dataDir, DateSource today = {});
    ~LocalGameServicesClient() override;

    bool IsInitialized() const override { return signedIn_; }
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

    const LocalSettings& settings() const { return settings_; }
    /// The shown screen's root, or null.
    engine::SceneObject* screen() const { return screen_.root(); }
    /// The toast shown now, or null.
    engine::SceneObject* toast() const { return toastShown_ ? toast_.get() : nullptr; }

private:
    enum class Screen { None, Leaderboard, Achievements };

    struct ScoreAnswer {
        std::string leaderboardName;
        std::optional<LeaderboardScore> score;
        ScoreLoadedCallback onLoad;
    };

    /// Calls back the oldest score load waiting.
    void AnswerScoreLoad();
    const ServiceId* FindAchievement(std::string_view name, const char* request) const;
    bool SignedInFor(const char* request) const;
    void FinishSignIn();
    void OpenScreen(engine::Scene& scene, Screen screen);
    void ShowToasts(engine::Scene& scene, double seconds);
    /// Moves the toast shown now over a screen opened after it.
    void RaiseToast(engine::Scene& scene);

    std::filesystem::path folder_;
    DateSource today_;
    LocalSettings settings_;
    LocalLeaderboards leaderboards_;
    LocalAchievements achievements_;
    localclient::MainThreadQueue queue_;
    std::vector<ScoreAnswer> scoreAnswers_;  // oldest first
    LocalSavedGames savedGames_;
    localclient::Subscribers<SignInSucceededHandler> signInHandlers_;
    bool signedIn_ = false;
    bool signingIn_ = false;
    // Each sign-in has its own number, so that a sign-in that a sign-out overtook is dropped.
    std::uint64_t session_ = 0;

    Screen wanted_ = Screen::None;
    engine::ModalOverlay screen_;
    std::vector<const ServiceId*> toastsWaiting_;  // room for every achievement, made at the start
    // The toast of the current scene, built at its first frame and hidden between unlocks.
    engine::Ref<engine::SceneObject> toast_;
    engine::Ref<engine::TextLabel> toastName_;
    bool toastShown_ = false;
    double toastAge_ = 0.0;
};

}  // namespace gameservices
