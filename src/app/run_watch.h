// Follows the runs of a course from the program's side: after each frame it tells whether a run
// began or ended (the game manager's pause flag turned), and reads the score. The recorder of
// replays and their playback both use it, so that both count runs the same way.
#pragma once

#include "platform/engine/core/object.h"

namespace SploofGame {
class GameManager;
}
namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace app {

class RunWatch {
public:
    enum class Change { None, Started, Ended };

    /// Finds the scene's game manager and its blob; false when the scene is not a course.
    bool Attach(engine::Scene& scene);
    /// After a frame.
    Change Update();

    bool live() const { return live_; }
    int score() const;
    int gameOvers() const { return gameOvers_; }
    /// The blob, or null.
    engine::SceneObject* blob() const { return blob_.get(); }

private:
    engine::Ref<SploofGame::GameManager> manager_;
    engine::Ref<engine::SceneObject> blob_;
    bool live_ = false;
    int gameOvers_ = 0;
};

}  // namespace app
