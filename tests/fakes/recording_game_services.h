// A game-services client for tests: records every call in order and lets the test decide when
// the player signs in and what the score loads answer, as the service would in later frames.
#pragma once

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gameservices/game_services_client.h"
#include "platform/mobileservices/mobile_services_runtime.h"

namespace fakes {

class RecordingGameServices : public gameservices::GameServicesClient {
public:
    bool IsInitialized() const override { return signedIn; }
    void Initialize() override { calls.push_back("Initialize"); }
    gameservices::SubscriptionToken SubscribeSignInSucceeded(SignInSucceededHandler handler) override {
        signInHandlers[++lastToken] = std::move(handler);
        return lastToken;
    }
    void UnsubscribeSignInSucceeded(gameservices::SubscriptionToken token) override { signInHandlers.erase(token); }
    void SignOut() override {
        calls.push_back("SignOut");
        signedIn = false;
    }

    void LoadLocalUserScore(std::string_view leaderboardName, ScoreLoadedCallback onLoad) override {
        calls.push_back(fmt::format("LoadLocalUserScore({})", leaderboardName));
        pendingLoads.emplace_back(std::string(leaderboardName), std::move(onLoad));
    }
    void ReportScore(std::int64_t score, std::string_view leaderboardName) override {
        calls.push_back(fmt::format("ReportScore({}, {})", score, leaderboardName));
        reportedScores.push_back(score);
    }
    void ShowLeaderboardUI() override { calls.push_back("ShowLeaderboardUI"); }

    void UnlockAchievement(std::string_view name) override {
        calls.push_back(fmt::format("UnlockAchievement({})", name));
        unlocked.emplace_back(name);
    }
    void RevealAchievement(std::string_view name) override { calls.push_back(fmt::format("RevealAchievement({})", name)); }
    void ReportAchievementProgress(std::string_view name, double percent) override {
        calls.push_back(fmt::format("ReportAchievementProgress({}, {})", name, percent));
    }
    void ShowAchievementsUI() override { calls.push_back("ShowAchievementsUI"); }
    void LoadFriends(ProfilesLoadedCallback onLoad) override {
        calls.push_back("LoadFriends");
        pendingProfileLoads.push_back(std::move(onLoad));
    }
    void LoadUsers(std::vector<std::string> ids, ProfilesLoadedCallback onLoad) override {
        calls.push_back(fmt::format("LoadUsers({})", fmt::join(ids, ", ")));
        pendingProfileLoads.push_back(std::move(onLoad));
    }

    /// The player signs in: every subscriber hears of it.
    void SignIn() {
        signedIn = true;
        const auto handlers = signInHandlers;
        for (const auto& [token, handler] : handlers) handler();
    }
    /// Answers every score load asked for so far with `entry`.
    void AnswerScoreLoads(std::optional<gameservices::LeaderboardScore> entry) {
        auto loads = std::move(pendingLoads);
        pendingLoads.clear();
        for (auto& [name, callback] : loads) callback(name, entry);
    }

    /// Answers every friends or profiles load asked for so far with `profiles`.
    void AnswerProfileLoads(const std::optional<std::vector<gameservices::PlayerProfile>>& profiles) {
        auto loads = std::move(pendingProfileLoads);
        pendingProfileLoads.clear();
        for (auto& callback : loads) callback(profiles);
    }

    std::vector<std::string> calls;
    std::vector<ProfilesLoadedCallback> pendingProfileLoads;
    std::vector<std::string> unlocked;
    std::vector<std::int64_t> reportedScores;
    std::vector<std::pair<std::string, ScoreLoadedCallback>> pendingLoads;
    std::map<gameservices::SubscriptionToken, SignInSucceededHandler> signInHandlers;
    gameservices::SubscriptionToken lastToken = 0;
    bool signedIn = false;
};

}  // namespace fakes
