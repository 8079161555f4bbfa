// The game's online achievements, addressed by name: unlock one, open the service's
// achievements screen. Keeps no state; every caller may use the bare instance that Instance()
// makes.
#pragma once

#include <string_view>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/single_instance.h"

class Achievements : public engine::Component {
public:
    /// The held instance, or a new bare one (on no scene object) when none is alive.
    static Achievements& Instance();

    /// Shows the screen when the client is initialised, else starts the sign-in.
    void ShowAchievemenstUI();
    /// Unlocking one that is already unlocked has no further effect on the service.
    void UnlockAchievement(std::string_view achievement);

private:
    void RevealAchievement();
    void ReportachievementProgress();
    /// Logs the name of each achievement of the client's configuration.
    void GetAllAchievements();

    static inline engine::SingleInstance<Achievements> _achievements;
};
