// The player's settings, kept in the preferences store and applied at once: sound on/off as 0/1
// under "Settings.soundOn" (default 1; with the sound off the sound sources hand nothing to the
// audio output), the ghost of the best run as 0/1 under "Settings.ghost" (default 1; reduced
// motion leaves it as it is), and reduced motion through ReducedMotion, which owns its key and
// which the effects that shake or drift the picture read.
#pragma once

class GameSettings {
public:
    static constexpr const char* kSoundOnKey = "Settings.soundOn";

    static constexpr const char* kGhostKey = "Settings.ghost";

    static bool SoundOn();
    static void SetSoundOn(bool on);
    static bool GhostOn();
    static void SetGhost(bool on);
    /// The stored reduced-motion choice (a one-run --reduced-motion leaves it alone).
    static bool ReducedMotionOn();
    static void SetReducedMotion(bool on);
    /// At start: the stored sound setting reaches the audio output.
    static void ApplyStored();
};
