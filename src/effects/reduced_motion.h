// The player's reduced-motion setting: stored in the preferences as "Settings.reducedMotion"
// (0 or 1), or asked for one run only (the command line), without being stored. Effects that
// shake, drift or spin read it while they run; the settings menu switches the stored one.
#pragma once

class ReducedMotion {
public:
    static constexpr const char* kPreferencesKey = "Settings.reducedMotion";

    /// True when the preferences hold 1 under the key, or this run asked for it.
    static bool On();
    /// Reduced motion for the rest of this process, whatever the preferences say.
    static void SetForThisRun(bool on) { forThisRun_ = on; }
    /// The player's stored choice, and storing a new one (effective at once).
    static bool Stored();
    static void Store(bool on);

private:
    static inline bool forThisRun_ = false;
};
