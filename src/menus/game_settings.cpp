#include "menus/game_settings.h"

#include "effects/reduced_motion.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"

using engine::PlayerPrefs;

bool GameSettings::SoundOn() { return PlayerPrefs::GetInt(kSoundOnKey, 1) != 0; }

void GameSettings::SetSoundOn(bool on) {
    PlayerPrefs::SetInt(kSoundOnKey, on ? 1 : 0);
    engine::AudioListener::SetMuted(!on);
    engine::Debug::Log("Settings: sound {}", on ? "on" : "off");
}

bool GameSettings::GhostOn() { return PlayerPrefs::GetInt(kGhostKey, 1) != 0; }

void GameSettings::SetGhost(bool on) {
    PlayerPrefs::SetInt(kGhostKey, on ? 1 : 0);
    engine::Debug::Log("Settings: ghost {}", on ? "on" : "off");
}

bool GameSettings::ReducedMotionOn() { return ReducedMotion::Stored(); }

void GameSettings::SetReducedMotion(bool on) {
    ReducedMotion::Store(on);
    engine::Debug::Log("Settings: reduced motion {}", on ? "on" : "off");
}

void GameSettings::ApplyStored() { engine::AudioListener::SetMuted(!SoundOn()); }
