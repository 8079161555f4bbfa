// The two counters that belong to the player rather than to a course: the wall hits (the
// hundredth unlocks an achievement) and the games since the last advert. Each course keeps its
// own progress record; these are kept once for the device, under "SploofDevice.wallCollisions"
// and "SploofDevice.gameCount", beside the records and outside their digests. A device that has
// none yet starts them from the course it first plays.
#pragma once

namespace SploofGame {

struct DeviceCounters {
    static constexpr const char* kWallCollisionsKey = "SploofDevice.wallCollisions";
    static constexpr const char* kGameCountKey = "SploofDevice.gameCount";

    /// Reads both, each defaulting to the course's own count.
    void Load(int courseWallCollisions, int courseGameCount);
    /// Writes both to the preferences store, unless they hold what the store gave or was last
    /// given (a device without them keeps taking them from its courses until one changes).
    void Store();

    int wallCollisions = 0;
    int gameCount = 0;

private:
    int storedWallCollisions_ = 0;
    int storedGameCount_ = 0;
};

}  // namespace SploofGame
