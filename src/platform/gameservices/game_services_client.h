// What the game asks of the online game-services client: sign-in, the player's leaderboard
// entry, score reports, achievements, the service's own screens, friends and player profiles,
// and saved games. Leaderboards and achievements are addressed by their names; the client maps
// them to service ids (game_services_settings.h). Results come back through callbacks on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameservices/game_services_settings.h"
#include "platform/gameservices/saved_games_client.h"

namespace gameservices {

/// The signed-in player's entry on a leaderboard.
struct LeaderboardScore {
    std::int64_t value = 0;
};

/// A player as the service shows them to others.
struct PlayerProfile {
    std::string name;
    std::string id;
};

/// Names one subscription to an event of a client; 0 names none.
using SubscriptionToken = std::uint64_t;

class GameServicesClient {
public:
    using SignInSucceededHandler = std::function<void()>;
    /// The leaderboard's name and the player's entry on it, absent when the player has none.
    using ScoreLoadedCallback = std::function<void(const std::string& leaderboardName,
                                                   const std::optional<LeaderboardScore>& score)>;

    /// The profiles found; absent when the service delivered no list at all.
    using ProfilesLoadedCallback = std::function<void(const std::optional<std::vector<PlayerProfile>>& profiles)>;

    virtual ~GameServicesClient() = default;

    /// True once a player is signed in.
    virtual bool IsInitialized() const = 0;
    /// Starts the sign-in; success raises the sign-in-succeeded event.
    virtual void Initialize() = 0;
    virtual SubscriptionToken SubscribeSignInSucceeded(SignInSucceededHandler handler) = 0;
    /// An unknown token is ignored.
    virtual void UnsubscribeSignInSucceeded(SubscriptionToken token) = 0;
    virtual void SignOut() = 0;

    /// Loads the signed-in player's entry on a leaderboard and hands it to `onLoad`.
    virtual void LoadLocalUserScore(std::string_view leaderboardName, ScoreLoadedCallback onLoad) = 0;
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardName) = 0;
    /// The service's screen of all the game's leaderboards.
    virtual void ShowLeaderboardUI() = 0;

    virtual void UnlockAchievement(std::string_view achievementName) = 0;
    virtual void RevealAchievement(std::string_view achievementName) = 0;
    virtual void ReportAchievementProgress(std::string_view achievementName, double percent) = 0;
    virtual void ShowAchievementsUI() = 0;

    /// The signed-in player's friends.
    virtual void LoadFriends(ProfilesLoadedCallback onLoad) = 0;
    /// The profiles of the players with these ids (unknown ids are left out).
    virtual void LoadUsers(std::vector<std::string> ids, ProfilesLoadedCallback onLoad) = 0;

    /// The player's saved games. A client that offers none keeps this default, whose every
    /// request fails with an error.
    virtual SavedGamesClient& SavedGames() {
        static UnavailableSavedGamesClient unavailable;
        return unavailable;
    }

    /// The achievements of this client's configuration, in its order.
    virtual std::span<const ServiceId> ConfiguredAchievements() const {
        return GameServicesSettings::Achievements();
    }

    /// Waits until what the client keeps on the device has been written (the program calls it
    /// as it quits). A client that keeps nothing there keeps this default, which has nothing
    /// to wait for.
    virtual void Flush() {}
};

}  // namespace gameservices
