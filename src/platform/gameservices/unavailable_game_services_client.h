// The game-services client of a build that reaches no service: initialising never signs a
// player in, so the sign-in event is never raised, no score is ever loaded (the load callback
// is never called), and reports, unlocks, screens and profile loads go nowhere.
#pragma once

#include "platform/gameservices/game_services_client.h"

namespace gameservices {

class UnavailableGameServicesClient final : public GameServicesClient {
public:
    bool IsInitialized() const override { return false; }
    void Initialize() override {}
    SubscriptionToken SubscribeSignInSucceeded(SignInSucceededHandler) override { return ++lastToken_; }
    void UnsubscribeSignInSucceeded(SubscriptionToken) override {}
    void SignOut() override {}

    void LoadLocalUserScore(std::string_view, ScoreLoadedCallback) override {}
    void ReportScore(std::int64_t, std::string_view) override {}
    void ShowLeaderboardUI() override {}

    void UnlockAchievement(std::string_view) override {}
    void RevealAchievement(std::string_view) override {}
    void ReportAchievementProgress(std::string_view, double) override {}
    void ShowAchievementsUI() override {}

    void LoadFriends(ProfilesLoadedCallback) override {}
    void LoadUsers(std::vector<std::string>, ProfilesLoadedCallback) override {}

private:
    SubscriptionToken lastToken_ = 0;
};

}  // namespace gameservices
