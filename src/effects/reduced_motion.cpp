#include "effects/reduced_motion.h"

#include "platform/engine/storage/player_prefs.h"

bool ReducedMotion::On() { return forThisRun_ || engine::PlayerPrefs::GetInt(kPreferencesKey, 0) != 0; }
