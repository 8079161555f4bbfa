#include "effects/reduced_motion.h"

#include <cstdint>

#include "platform/engine/storage/player_prefs.h"

bool ReducedMotion::On() { return forThisRun_ || Stored(); }

bool ReducedMotion::Stored() {
    // Read by effects every frame: the preferences' lookup is made again only when they changed.
    static std::uint64_t readAt = ~std::uint64_t{0};
    static bool stored = false;
    if (readAt != engine::PlayerPrefs::Revision()) {
        stored = engine::PlayerPrefs::GetInt(kPreferencesKey, 0) != 0;
        readAt = engine::PlayerPrefs::Revision();
    }
    return stored;
}

void ReducedMotion::Store(bool on) { engine::PlayerPrefs::SetInt(kPreferencesKey, on ? 1 : 0); }
