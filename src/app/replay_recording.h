// Records every visit to a course (from its scene's load) while the program plays it, and keeps
// the replays: at each game over and when a run is left (the course unloads or the program
// ends during a run), through the data folder's ReplayLibrary; with --record, the last run
// played again at the end of the program, with every frame of the visit up to then. Each visit starts its random
// streams from its own seed (--seed gives it), which its replays keep. During a run the ghost of
// the course's best run races the blob, and the popup's Replay button plays that run back in the
// course (on a copy of the preferences it started with, the service files held), after which
// the course loads again.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/best_run_ghost.h"
#include "app/replay_library.h"
#include "app/run_watch.h"
#include "platform/engine/core/scene_system.h"
#include "platform/engine/replay/replay_recorder.h"
#include "platform/engine/scenefile/scene_switch.h"

namespace app {

class ReplayRecording : public engine::SceneSwitchObserver, public engine::SceneSystem {
public:
    /// The seed of the next visit when something other than the command line decides it (a
    /// signed-in player's service derives it from the player); none to leave it to `seed`.
    using VisitSeeder = std::function<std::optional<std::uint32_t>()>;

    /// Keeps the replays through `library`, the data folder's, which others may read from.
    ReplayRecording(const std::filesystem::path& dataFolder, std::shared_ptr<ReplayLibrary> library,
                    std::optional<std::uint32_t> seed, std::string recordFile, VisitSeeder seeder = {});
    ~ReplayRecording() override;
    ReplayRecording(const ReplayRecording&) = delete;
    ReplayRecording& operator=(const ReplayRecording&) = delete;

    void Leaving(engine::Scene& scene) override;
    void Loading(engine::Scene& scene, const std::filesystem::path& file) override;
    void Loaded(engine::Scene& scene) override;
    void EndFrame(engine::Scene& scene) override;
    /// The program ends: a run in progress is left; --record's file is written. False when
    /// --record's file could not be written.
    bool Quit();

    const ReplayLibrary& library() const { return *library_; }

    /// Between frames: starts watching the best run when the popup asked for it, and brings
    /// the course back once the run has been watched or interrupted.
    void BetweenFrames();
    bool watching() const { return watched_ != nullptr; }
    /// The watched run's next frame; past its end, a plain frame while the course comes back.
    bool NextWatchedFrame(double& seconds);
    void InterruptWatching() { watchOver_ = true; }

private:
    void Keep(engine::replay::ReplayHeader::Ending ending);
    void StopRecording();
    void StartWatching();
    void StopWatching();

    struct WatchedRun;

    std::shared_ptr<ReplayLibrary> library_;
    std::optional<std::uint32_t> seed_;
    VisitSeeder seeder_;
    std::uint32_t visits_ = 0;
    std::string recordFile_;
    std::unique_ptr<engine::replay::ReplayRecorder> recorder_;
    RunWatch watch_;
    BestRunGhost ghost_;
    std::string course_;
    std::array<std::uint8_t, 32> courseDigest_{};
    std::string keptBytes_;  // the replay being kept, encoded into room made at the course's load
    std::string recorded_;   // for --record: the last replay kept (encoded), empty before one
    engine::Scene* scene_ = nullptr;
    std::filesystem::path dataFolder_;
    std::filesystem::path courseFile_;
    std::unique_ptr<WatchedRun> watched_;
    bool watchOver_ = false;
};

}  // namespace app
