#include "services/achievements.h"

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/mobileservices/mobile_services_runtime.h"

using mobileservices::MobileServicesRuntime;

ENGINE_REGISTER_COMPONENT(Achievements, "Achievements")

namespace {
constexpr const char* kWelcome = "Welcome!";
}

Achievements& Achievements::Instance() {
    return _achievements.Get();
}

void Achievements::ShowAchievemenstUI() {
    engine::Debug::Log("Attempting to show Achievements");
    gameservices::GameServicesClient& client = MobileServicesRuntime::GameServices();
    if (client.IsInitialized()) {
        engine::Debug::Log("showing Achievements");
        client.ShowAchievementsUI();
        return;
    }
    client.Initialize();
}

void Achievements::UnlockAchievement(std::string_view achievement) {
    MobileServicesRuntime::GameServices().UnlockAchievement(achievement);
}

void Achievements::RevealAchievement() { MobileServicesRuntime::GameServices().RevealAchievement(kWelcome); }

void Achievements::ReportachievementProgress() {
    MobileServicesRuntime::GameServices().ReportAchievementProgress(kWelcome, 50.0);
}

void Achievements::GetAllAchievements() {
    for (const gameservices::ServiceId& achievement : MobileServicesRuntime::GameServices().ConfiguredAchievements()) {
        engine::Debug::Log("Achievement name: {}", achievement.name);
    }
}
