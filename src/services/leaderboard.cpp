#include "services/leaderboard.h"

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/mobileservices/mobile_services_runtime.h"

using mobileservices::MobileServicesRuntime;

ENGINE_REGISTER_COMPONENT(Leaderboard, "Leaderboard")

Leaderboard& Leaderboard::Instance() {
    return _leaderboard.Get();
}

void Leaderboard::LoadFromLeaderboard(gameservices::GameServicesClient::ScoreLoadedCallback onLoad) {
    MobileServicesRuntime::GameServices().LoadLocalUserScore(kHighScore, std::move(onLoad));
}

void Leaderboard::AddScoreToLeaderboard(int score) {
    MobileServicesRuntime::GameServices().ReportScore(static_cast<std::int64_t>(score), kHighScore);
}

void Leaderboard::ShowLeaderboard() {
    engine::Debug::Log("ATTEMPTING TO SHOW THE LEADERBOARD");
    gameservices::GameServicesClient& client = MobileServicesRuntime::GameServices();
    if (client.IsInitialized()) {
        engine::Debug::Log("SHOWING THE DAMN LEADERBOARD");
        client.ShowLeaderboardUI();
        return;
    }
    client.Initialize();
    engine::Debug::Log("INITIALIZING GAME SERVICES");
}
