/*
 * Records the course being played, hands its runs to the library, and swaps the course for a
 * playback of its best run and back. Loading, Loaded and Leaving follow a scene switch, while
 * EndFrame follows the run through RunWatch and calls Keep when it ends. BetweenFrames starts and
 * stops watching, since both replace the scene's content. Starting to watch drops recorder_, and
 * without it EndFrame does nothing, so the watched run is not kept as a new one.
 */
#include "app/replay_recording.h"

#include <chrono>
#include <cstdio>

#include "app/course_identity.h"
#include "app/scratch_folder.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/replay/replay_player.h"
#include "platform/engine/replay/replay_watch.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/localclient/json_data_file.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/player_prefs.h"

namespace app {
namespace {
using Ending = engine::replay::ReplayHeader::Ending;

/// A seed for a visit nobody gave one: the clock's, spread (splitmix32's finaliser).
std::uint32_t FreshSeed(std::uint32_t visit) {
    // The visit number separates two visits that read the same clock value. Each later step can be
    // undone (a shift with xor, or an odd factor), so different inputs never end in the same seed.
    auto x = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) + visit * 0x9e3779b9u;
    x = (x ^ (x >> 16)) * 0x85ebca6bu;
    x = (x ^ (x >> 13)) * 0xc2b2ae35u;
    return x ^ (x >> 16);
}
}  // namespace

/// The best run being watched, and what the live course goes back to.
struct ReplayRecording::WatchedRun {
    engine::replay::Replay replay;
    ScratchFolder scratch;
    std::unique_ptr<engine::replay::ReplayPlayer> player;
    int screenWidth = 0;
    int screenHeight = 0;
};

ReplayRecording::ReplayRecording(const std::filesystem::path& dataFolder, std::shared_ptr<ReplayLibrary> library,
                                 std::optional<std::uint32_t> seed, std::string recordFile, VisitSeeder seeder)
    : library_(std::move(library)),
      seed_(seed),
      seeder_(std::move(seeder)),
      recordFile_(std::move(recordFile)),
      dataFolder_(dataFolder) {
    engine::SceneSwitch::Observe(this);
}

ReplayRecording::~ReplayRecording() { engine::SceneSwitch::Observe(nullptr); }

// Does nothing without a recorder, because Leaving and then Loading may both call it during one
// switch.
void ReplayRecording::StopRecording() {
    if (recorder_) recorder_->Detach();
    recorder_.reset();
}

void ReplayRecording::Loading(engine::Scene& scene, const std::filesystem::path& file) {
    StopRecording();
    scene_ = &scene;
    courseFile_ = file;
    const CourseIdentity course = IdentifyCourse(file);
    engine::replay::ReplayHeader header;
    header.gameVersion = SPLOOF_VERSION;
    header.course = course.name;
    header.courseDigest = course.digest;
    // The seeder's answer goes before the command line's seed, and that before one from the clock.
    const std::optional<std::uint32_t> given = seeder_ ? seeder_() : std::nullopt;
    header.seed = given ? *given : seed_.value_or(FreshSeed(visits_));
    ++visits_;
    // Taken before the scene loads, so the replay holds the preferences its visit began with.
    header.prefs = engine::PlayerPrefs::Text();
    course_ = course.name;
    courseDigest_ = course.digest;
    // Seeded even when no recorder follows, and before the header is moved into the recorder.
    engine::Random::InitState(header.seed);
    // A course that could not be identified is still played, but not recorded.
    if (course.problem.empty()) recorder_ = std::make_unique<engine::replay::ReplayRecorder>(scene, std::move(header));
}

void ReplayRecording::Loaded(engine::Scene& scene) {
    if (!watch_.Attach(scene)) {
        StopRecording();  // not a course
        return;
    }
    ghost_.Attach(scene);
    if (!recorder_) return;
    // One size serves the library's buffers and the two here, all grown at the load so that
    // keeping a run need not grow them during play.
    const std::size_t room = recorder_->EncodedRoom();
    const std::optional<engine::replay::Replay> best = library_->OpenCourse(course_, courseDigest_, room);
    ghost_.SetBest(best ? std::string_view(best->ghost) : std::string_view());
    keptBytes_.reserve(room);
    if (!recordFile_.empty()) recorded_.reserve(room);
}

void ReplayRecording::Leaving(engine::Scene&) {
    // Only a run still going is kept here; a finished one was kept at its game over.
    if (recorder_ && watch_.live()) Keep(Ending::Left);
    StopRecording();
    // A fresh watch, so that score and game overs count from zero in the next visit.
    watch_ = RunWatch();
}

void ReplayRecording::EndFrame(engine::Scene& scene) {
    if (!recorder_) return;
    library_->Poll();
    // Update comes before the sampling below, so that a run that starts in this frame has its
    // start time set before its first sample.
    switch (watch_.Update()) {
        case RunWatch::Change::Started:
            recorder_->RunStarted(scene.clock().time());
            ghost_.RunStarted(scene.clock().time());
            break;
        case RunWatch::Change::Ended:
            Keep(Ending::GameOver);
            ghost_.RunEnded();
            break;
        case RunWatch::Change::None: break;
    }
    if (watch_.live()) {
        ghost_.AfterFrame(scene.clock().time(), scene.clock().deltaTime());
        if (const engine::SceneObject* blob = watch_.blob()) {
            const engine::Vector3 p = blob->transform().position();
            recorder_->SampleBlob(scene.clock().time(), engine::Vector2(p.x, p.y));
        }
    }
}

void ReplayRecording::Keep(Ending ending) {
    // The number of game overs before this run. The first run's game over is already counted, so 1
    // - 1 gives 0; a second run that is left gives 1 with nothing taken off.
    const auto runIndex = static_cast<std::uint32_t>(watch_.gameOvers() - (ending == Ending::GameOver ? 1 : 0));
    recorder_->EncodeRun(keptBytes_, runIndex, watch_.score(), ending);
    // Copied before the library gets keptBytes_, which comes back holding another replay's buffer.
    if (!recordFile_.empty()) recorded_.assign(keptBytes_);
    if (library_->Keep(keptBytes_, watch_.score())) ghost_.SetBest(recorder_->ghostTrack());
}

bool ReplayRecording::Quit() {
    if (recorder_ && watch_.live()) Keep(Ending::Left);
    library_->Flush();
    if (recordFile_.empty()) return true;
    // Encoded again, because the version kept at the game over lacks the frames played since. Only
    // recorded_ changes; the library's copy stays as it was. A run left just above is already
    // complete.
    if (recorder_ && !watch_.live() && watch_.gameOvers() > 0) {  // the last run and every frame after it, to the end
        recorder_->EncodeRun(recorded_, static_cast<std::uint32_t>(watch_.gameOvers() - 1), watch_.score(),
                             Ending::GameOver);
    }
    // Still empty when Keep was never reached, since it fills this whenever --record is given.
    if (recorded_.empty()) {
        std::fprintf(stderr, "sploof: --record %s: no run was played, nothing recorded\n", recordFile_.c_str());
        return false;
    }
    if (const std::string failed = engine::WriteFileAtomically(recordFile_, recorded_); !failed.empty()) {
        std::fprintf(stderr, "sploof: cannot write the replay '%s': %s\n", recordFile_.c_str(), failed.c_str());
        return false;
    }
    return true;
}

void ReplayRecording::BetweenFrames() {
    // Taken on every call, even when it cannot be met, so that a request made while watching does
    // not start another playback later.
    const bool requested = engine::ReplayWatch::TakeRequest();
    if (watched_ && watchOver_) {
        StopWatching();
    } else if (!watched_ && requested && scene_ && watch_.blob()) {
        StartWatching();
    }
}

bool ReplayRecording::NextWatchedFrame(double& seconds) {
    // Past the last recorded frame the program gets a plain sixtieth of a second, and the flag
    // makes the next BetweenFrames bring the course back. InterruptWatching sets the same flag.
    if (!watched_->player->NextFrame(engine::InputSystem::Of(*scene_), seconds)) {
        seconds = 1.0 / 60.0;
        watchOver_ = true;
    }
    return true;
}

void ReplayRecording::StartWatching() {
    library_->Flush();  // the best run may have been kept a moment ago
    std::optional<engine::replay::Replay> best = library_->Best(course_);
    // The same demands as for a replay file: equal content and equal version, or the run would not
    // play as recorded. Until Leaving is called below, a return leaves the live course untouched.
    if (!best || best->header.courseDigest != courseDigest_ || best->header.gameVersion != SPLOOF_VERSION) {
        engine::Debug::Log("Replay: no best run of {} to watch", course_);
        return;
    }
    auto watched = std::make_unique<WatchedRun>();
    watched->replay = std::move(*best);
    // Refers into the heap object, so it stays valid when `watched` moves to watched_ at the end,
    // as does the replay the player is built on.
    const engine::replay::ReplayHeader& header = watched->replay.header;
    if (watched->scratch.path().empty() ||
        !engine::WriteFileAtomically(watched->scratch.path() / "prefs.json", header.prefs).empty()) {
        engine::Debug::Log("Replay: no temporary folder to watch the best run in");
        return;
    }
    engine::Scene& scene = *scene_;
    engine::InputSystem& input = engine::InputSystem::Of(scene);
    watched->screenWidth = input.screenWidth();
    watched->screenHeight = input.screenHeight();
    const std::filesystem::path course = courseFile_;
    // Keeps a run in progress as left and drops the recorder while the scene is still whole.
    Leaving(scene);
    // The order matters: the player's preferences are saved to their own folder before the scratch
    // copy is opened in their place.
    engine::PlayerPrefs::Save();
    localclient::JsonDataFile::HoldWrites();
    engine::PlayerPrefs::Open(watched->scratch.path());
    scene.Unload();
    // Clock, random streams and screen size are set before the load, as at the recording, because
    // the objects it makes may read them.
    scene.clock().Restore(header.clock);
    engine::Random::InitState(header.seed);
    input.SetScreenSize(header.screenWidth, header.screenHeight);
    engine::Debug::Log("Replay: watching the best run of {} (score {})", course_, header.claimedScore);
    engine::SceneLoader::Load(scene, course);
    // Attached so that the scene holds the same objects as when it was recorded.
    ghost_.Attach(scene);
    watched->player = std::make_unique<engine::replay::ReplayPlayer>(watched->replay);
    watched_ = std::move(watched);
    watchOver_ = false;
}

void ReplayRecording::StopWatching() {
    engine::Scene& scene = *scene_;
    scene.Unload();
    // Opened only after the unload, so that preferences changed while the scene goes away do not
    // reach the player's own.
    engine::PlayerPrefs::Open(dataFolder_);  // the watched run's changes stay in the scratch folder
    localclient::JsonDataFile::DropHeldWrites();
    engine::InputSystem::Of(scene).SetScreenSize(watched_->screenWidth, watched_->screenHeight);
    // Freed last, as the screen size is read from it and its scratch folder held the open
    // preferences until just now.
    watched_.reset();
    watchOver_ = false;
    engine::Debug::Log("Replay: back to {}", course_);
    // A copy, because Loading assigns courseFile_ from its argument.
    const std::filesystem::path course = courseFile_;
    // The same three steps as a scene switch, which makes this a new visit with its own seed and
    // recorder.
    Loading(scene, course);
    engine::SceneLoader::Load(scene, course);
    Loaded(scene);
}

}  // namespace app
