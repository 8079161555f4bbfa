// The screens of the local game-services client, built on an overlay's root (see
// engine::ModalOverlay) or as a toast: the leaderboard (title, the best scores with rank, name,
// score and date, this player's row marked, a close button), the achievements list (unlocked
// and locked entries, hidden ones as "Hidden achievement") and the short notice of an unlock.
// Object names are stable so that tests and the bot find their parts: "Panel/Close".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gameservices/game_services_settings.h"
#include "platform/gameservices/local/local_achievements.h"
#include "platform/gameservices/local/local_leaderboards.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace gameservices {

inline constexpr int kLeaderboardRows = 10;

/// Fills the leaderboard screen: the first kLeaderboardRows entries of `ranked`, and the
/// player's own row below them when it is further down.
void BuildLeaderboardScreen(engine::SceneObject& root, const std::string& title,
                            const std::vector<LeaderboardEntry>& ranked, const std::string& playerId,
                            std::function<void()> onClose);

struct AchievementLine {
    const ServiceId* achievement;
    AchievementRecord record;
};

void BuildAchievementsScreen(engine::SceneObject& root, const std::vector<AchievementLine>& lines,
                             std::function<void()> onClose);

/// A notice at the top of the screen that takes no touches away from anything but itself.
engine::SceneObject& BuildToast(engine::Scene& scene, const std::string& name);

}  // namespace gameservices
