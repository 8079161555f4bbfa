/*
 * Plays a replay by running the whole program with options and hooks taken from it, then finishes
 * an export or judges whether the run was reproduced. RunReplay refuses unsuitable files first,
 * prepares a scratch folder as the data folder, and hands control to RunProgram. The program calls
 * back through the hooks: they restore the clock and screen before the load, attach the watchers
 * after it, feed in the recorded frames and note the score. The hooks capture locals by reference,
 * so these have to outlive that call, and the verdict is read from them afterwards.
 */
#include "app/replay_playback.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/best_run_ghost.h"
#include "app/course_identity.h"
#include "app/gif_export.h"
#include "app/program.h"
#include "app/replay_library.h"
#include "app/run_watch.h"
#include "app/scratch_folder.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/replay/replay_player.h"
#include "platform/engine/storage/atomic_file.h"

namespace app {
namespace {
using engine::replay::Replay;
using engine::replay::ReplayHeader;

/// Why this program cannot play the replay back; empty when it can.
std::string Refusal(const Replay& replay) {
    const ReplayHeader& h = replay.header;
    // The version texts must be equal; an older or a newer build is refused alike.
    if (h.gameVersion != SPLOOF_VERSION) return "recorded by sploof " + h.gameVersion + ", this is " SPLOOF_VERSION;
    const CourseIdentity course = IdentifyCourse(CourseFile(h.course));
    if (!course.problem.empty()) return "its course " + h.course + " is not here (" + course.problem + ")";
    // Compared only once the course was identified, as the digest means nothing before that.
    if (course.digest != h.courseDigest) return "the course " + h.course + " has changed since it was recorded";
    return {};
}

constexpr int kExportWidth = 270;  // half the game's own size: a picture to share
constexpr int kExportHeight = 480;
constexpr int kBarWidth = 30;

// Case does not matter, so "run.GIF" passes; a file named just ".gif" has no extension for
// std::filesystem and is refused.
bool EndsWithGif(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".gif";
}

/// The terminal's progress bar of an export, redrawn when it moves; nothing when stderr is not a terminal.
class ProgressBar {
public:
    explicit ProgressBar(std::string label) : label_(std::move(label)), shown_(::isatty(STDERR_FILENO) == 1) {}
    void Show(std::int64_t done, std::int64_t total) {
        // Rounded down, so 100 appears only when `done` reaches `total`: 45 of 120 gives 37
        // percent, which fills 11 of the 30 places. A total of zero counts as finished.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (!shown_ || percent == percent_) return;
        percent_ = percent;
        const int filled = percent * kBarWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kBarWidth - filled), ' ').c_str(), percent);
        // Printed once, because a second call at 100 percent has already returned above.
        if (percent == 100) std::fprintf(stderr, "\n");
    }

private:
    std::string label_;
    bool shown_;
    // No real percentage, so that the first call draws even at 0.
    int percent_ = -1;
};

/// While it lives, files are written without syncs: a playback writes only into its scratch
/// folder, which is thrown away at the end (the syncs cost a one-minute run's verification
/// 0.5 ms of CPU). The renames stay, so that a file is still either old or new to a reader.
class UnsyncedWrites {
public:
    // The setter hands back the calls it replaces. Installing the system's set first is how the
    // current one is learned, so that its rename can be reused and the destructor can put it back.
    UnsyncedWrites() : kept_(engine::SetAtomicFileCalls(engine::SystemAtomicFileCalls())) {
        engine::SetAtomicFileCalls({[](int) { return 0; }, kept_.rename});
    }
    ~UnsyncedWrites() { engine::SetAtomicFileCalls(kept_); }
    UnsyncedWrites(const UnsyncedWrites&) = delete;
    UnsyncedWrites& operator=(const UnsyncedWrites&) = delete;

private:
    engine::AtomicFileCalls kept_;
};

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

int RunReplay(const Options& options) {
    Replay replay;
    std::string problem = ReadReplay(options.replay, replay);
    if (problem.empty()) problem = Refusal(replay);
    if (!problem.empty()) {
        std::fprintf(stderr, "sploof: replay %s: %s\n", options.replay.c_str(), problem.c_str());
        return 1;
    }
    const ReplayHeader& header = replay.header;
    if (!options.exportFile.empty() && !EndsWithGif(options.exportFile)) {
        std::fprintf(stderr, "sploof: --export %s: only animated GIF pictures (.gif) are written\n", options.exportFile.c_str());
        return 1;
    }
    // Declared before the scratch folder, so that the preferences below are already written
    // without a sync and the former calls return only after the folder object is gone.
    const UnsyncedWrites unsynced;
    const ScratchFolder scratch;
    if (scratch.path().empty() || !engine::WriteFileAtomically(scratch.path() / "prefs.json", header.prefs).empty()) {
        std::fprintf(stderr, "sploof: replay %s: no temporary folder to play it in\n", options.replay.c_str());
        return 1;
    }

    Options playback = options;
    // What would compete with the recording is cleared: frame times and input come from the hook,
    // the seed and course from the header.
    playback.replay.clear();
    playback.scene = CourseFile(header.course).string();
    playback.dataDir = scratch.path().string();
    playback.seed = header.seed;
    // Verifying and exporting need no window, so either one forces a headless run.
    playback.headless = options.headless || options.verify || !options.exportFile.empty();
    playback.frames.reset();
    playback.fixedDt.reset();
    playback.screenshot.clear();
    playback.services.clear();  // the recorded run met the local clients
    if (!options.exportFile.empty() && !options.sizeGiven) {
        playback.width = kExportWidth;
        playback.height = kExportHeight;
    }

    engine::replay::ReplayPlayer player(replay);
    RunWatch watch;
    engine::InputSystem* input = nullptr;
    ProgramHooks hooks;
    engine::Scene* played = nullptr;
    // Runs before the load, so that objects made by it already find the recorded time and screen
    // size. It also sets `played` and `input`, which the later hooks dereference without a check.
    hooks.beforeLoad = [&](engine::Scene& scene) {
        played = &scene;
        scene.clock().Restore(header.clock);
        input = &engine::InputSystem::Of(scene);
        input->SetScreenSize(header.screenWidth, header.screenHeight);
    };
    BestRunGhost ghost;  // made as in the recording, so that the scene holds the same objects; never shown
    hooks.loaded = [&](engine::Scene& scene) {
        watch.Attach(scene);
        ghost.Attach(scene);
    };
    hooks.recordedFrame = [&](double& seconds) { return player.NextFrame(*input, seconds); };
    int score = 0;  // read after each frame: the scene is gone when the program returns
    hooks.frameEnd = [&] {
        // The watch has to take in the frame first, or the score noted would be one frame old.
        watch.Update();
        score = watch.score();
    };
    GifExport gif;
    std::string exportProblem;
    double nextPicture = 0.0;  // seconds of played time
    double playedTime = 0.0;
    ProgressBar bar("sploof: " + options.exportFile);
    if (!options.exportFile.empty()) {
        exportProblem = gif.Open(options.exportFile, playback.width, playback.height, options.exportFps);
        if (!exportProblem.empty()) {
            std::fprintf(stderr, "sploof: --export %s: %s\n", options.exportFile.c_str(), exportProblem.c_str());
            return 1;
        }
        hooks.drawEveryFrame = true;
        hooks.framePixels = [&](const backend::FramePixels& picture) {
            // Measured from the clock's value at the start of the recording, which need not be
            // zero.
            playedTime = played->clock().time() - header.clock.time;
            // The tiny allowance keeps rounding in the sums from pushing a picture that is due to
            // the next frame. After a failed Add no more pictures are taken, but the run plays on.
            if (!exportProblem.empty() || playedTime + 1e-9 < nextPicture) return;
            // Moves by a fixed step, not from the frame's own time, so that lateness does not add
            // up. At 25 pictures a second over 60 frames a second, those due at 0.04, 0.08 and
            // 0.12 s are taken at about 0.050, 0.083 and 0.133 s.
            nextPicture += 1.0 / options.exportFps;
            exportProblem = gif.Add(picture.pixels, picture.pitch);
            bar.Show(player.frame(), header.frameCount);
        };
    }
    const int status = RunProgram(playback, hooks);
    if (!options.exportFile.empty()) {
        // Closed only if nothing failed before, so the first problem is the one reported.
        if (exportProblem.empty()) exportProblem = gif.Close();
        // The last picture may come before the last frame; this completes the bar and ends its
        // line before the next message.
        bar.Show(header.frameCount, header.frameCount);
        if (!exportProblem.empty()) {
            std::fprintf(stderr, "sploof: --export %s: %s\n", options.exportFile.c_str(), exportProblem.c_str());
            return 1;
        }
        std::fprintf(stderr, "sploof: wrote %s: %d frames of %d x %d at %d a second\n", options.exportFile.c_str(),
                     gif.frames(), playback.width, playback.height, options.exportFps);
    }
    if (status != 0) return status;
    if (!options.verify) return 0;

    // runIndex counts the game overs before this run: with index 2, a run that ended in a game
    // over expects 3 in all, and one that was left expects 2.
    const int expectedGameOvers = static_cast<int>(header.runIndex) + (header.ending == ReplayHeader::Ending::GameOver ? 1 : 0);
    // A run that was left must still be going when the frames run out.
    const bool endedAsRecorded = header.ending == ReplayHeader::Ending::GameOver ? !watch.live() : watch.live();
    // The score alone is not enough: the frames must be used up, and the game overs and the ending
    // must match too.
    const bool reproduced = player.finished() && score == header.claimedScore &&
                            watch.gameOvers() == expectedGameOvers && endedAsRecorded;
    std::printf("{\"course\":%s,\"digest\":\"%s\",\"version\":%s,\"seed\":%u,\"score\":%d,\"claimed\":%d,"
                "\"frames\":%lld,\"gameOvers\":%d,\"reproduced\":%s}\n",
                JsonString(header.course).c_str(), engine::replay::Hex(header.courseDigest).c_str(),
                JsonString(header.gameVersion).c_str(), header.seed, score, header.claimedScore,
                static_cast<long long>(player.frame()), watch.gameOvers(), reproduced ? "true" : "false");
    return reproduced ? 0 : 1;
}

}  // namespace app
