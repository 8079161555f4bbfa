#include "app/replay_playback.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/best_run_ghost.h"
#include "app/course_identity.h"
#include "app/program.h"
#include "app/replay_library.h"
#include "app/run_watch.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/replay/replay_player.h"
#include "platform/engine/storage/atomic_file.h"

namespace app {
namespace {
using engine::replay::Replay;
using engine::replay::ReplayHeader;

/// A folder of its own under the temporary folder, removed with the object.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sploof-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Why this program cannot play the replay back; empty when it can.
std::string Refusal(const Replay& replay) {
    const ReplayHeader& h = replay.header;
    if (h.gameVersion != SPLOOF_VERSION) return "recorded by sploof " + h.gameVersion + ", this is " SPLOOF_VERSION;
    const CourseIdentity course = IdentifyCourse(CourseFile(h.course));
    if (!course.problem.empty()) return "its course " + h.course + " is not here (" + course.problem + ")";
    if (course.digest != h.courseDigest) return "the course " + h.course + " has changed since it was recorded";
    return {};
}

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
    const ScratchFolder scratch;
    if (scratch.path().empty() || !engine::WriteFileAtomically(scratch.path() / "prefs.json", header.prefs).empty()) {
        std::fprintf(stderr, "sploof: replay %s: no temporary folder to play it in\n", options.replay.c_str());
        return 1;
    }

    Options playback = options;
    playback.replay.clear();
    playback.scene = CourseFile(header.course).string();
    playback.dataDir = scratch.path().string();
    playback.seed = header.seed;
    playback.headless = options.headless || options.verify || !options.exportFile.empty();
    playback.frames.reset();
    playback.fixedDt.reset();

    engine::replay::ReplayPlayer player(replay);
    RunWatch watch;
    engine::InputSystem* input = nullptr;
    ProgramHooks hooks;
    hooks.beforeLoad = [&](engine::Scene& scene) {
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
        watch.Update();
        score = watch.score();
    };
    const int status = RunProgram(playback, hooks);
    if (status != 0) return status;
    if (!options.verify) return 0;

    const int expectedGameOvers = static_cast<int>(header.runIndex) + (header.ending == ReplayHeader::Ending::GameOver ? 1 : 0);
    const bool endedAsRecorded = header.ending == ReplayHeader::Ending::GameOver ? !watch.live() : watch.live();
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
