// The ghost of the course's best run: during a run, a translucent copy of the blob stands where
// the best kept run's blob was at the same moment of its run (from the track its replay keeps,
// one position every 50 ms, followed in straight lines between them). Shown while the setting
// "Settings.ghost" is on (the default) and a best run of this course content is kept; hidden
// between runs and once the best run's time is over. The best run's track is read when the course
// loads and again when a run becomes the best, into storage made at the load, so that neither a
// run's start nor its game over allocates. The ghost object is made in every course, recorded or
// played back, so that both scenes hold the same objects.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace app {

class BestRunGhost {
public:
    /// A course loaded: makes the ghost (hidden) from its blob's look.
    void Attach(engine::Scene& scene);
    /// The best run of the course (its replay's ghost stream; empty for none) that the ghost
    /// races; first called at the course's load, which makes the room for later ones.
    void SetBest(std::string_view track);
    /// A run began: the ghost races the best run when the setting lets it.
    void RunStarted(double gameTime);
    void RunEnded();
    /// After each frame of a run: where the ghost stands in the coming frame.
    void AfterFrame(double gameTime, double deltaTime);
    engine::SceneObject* ghost() const { return ghost_.get(); }

private:
    engine::Ref<engine::SceneObject> ghost_;
    std::vector<engine::Vector2> best_;
    bool racing_ = false;  // in a run, against a best run
    double runStart_ = 0.0;
    float depth_ = 0.0f;
};

}  // namespace app
