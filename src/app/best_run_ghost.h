// The ghost of the course's best run: during a run, a translucent copy of the blob stands where
// the best kept run's blob was at the same moment of its run (from the track its replay keeps,
// one position every 50 ms, followed in straight lines between them). Shown while the setting
// "Settings.ghost" is on (the default) and a best run of this course content is kept; hidden
// between runs and once the best run's time is over. The ghost object is made in every course,
// recorded or played back, so that both scenes hold the same objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace app {

class ReplayLibrary;

class BestRunGhost {
public:
    /// A course loaded: makes the ghost (hidden) from its blob's look.
    void Attach(engine::Scene& scene);
    /// A run began: takes the best run's track (it may have changed at the last game over).
    void RunStarted(const ReplayLibrary& library, const std::string& course, const std::array<std::uint8_t, 32>& digest,
                    double gameTime);
    void RunEnded();
    /// After each frame of a run: where the ghost stands in the coming frame.
    void AfterFrame(double gameTime, double deltaTime);
    engine::SceneObject* ghost() const { return ghost_.get(); }

private:
    engine::Ref<engine::SceneObject> ghost_;
    std::vector<engine::Vector2> track_;
    double runStart_ = 0.0;
    float depth_ = 0.0f;
};

}  // namespace app
