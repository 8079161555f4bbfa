#include "run/device_counters.h"

#include "platform/engine/storage/player_prefs.h"

namespace SploofGame {

using engine::PlayerPrefs;

void DeviceCounters::Load(int courseWallCollisions, int courseGameCount) {
    wallCollisions = PlayerPrefs::GetInt(kWallCollisionsKey, courseWallCollisions);
    gameCount = PlayerPrefs::GetInt(kGameCountKey, courseGameCount);
    storedWallCollisions_ = wallCollisions;
    storedGameCount_ = gameCount;
}

void DeviceCounters::Store() {
    if (wallCollisions == storedWallCollisions_ && gameCount == storedGameCount_) return;
    PlayerPrefs::SetInt(kWallCollisionsKey, wallCollisions);
    PlayerPrefs::SetInt(kGameCountKey, gameCount);
    storedWallCollisions_ = wallCollisions;
    storedGameCount_ = gameCount;
}

}  // namespace SploofGame
