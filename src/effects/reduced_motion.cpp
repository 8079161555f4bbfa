#include "effects/reduced_motion.h"

#include "platform/engine/storage/player_prefs.h"

bool ReducedMotion::On() { return forThisRun_ || Stored(); }

bool ReducedMotion::Stored() { return engine::PlayerPrefs::GetInt(kPreferencesKey, 0) != 0; }

void ReducedMotion::Store(bool on) { engine::PlayerPrefs::SetInt(kPreferencesKey, on ? 1 : 0); }
