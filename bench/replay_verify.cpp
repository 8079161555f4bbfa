// What verifying a replay costs, as a server pays it: a one-minute run of Classic played by
// the autoplay bot (`sploof --headless --autoplay --seed 1 --fixed-dt 0.0166667 --frames 3600
// --record FILE`), then `sploof --replay FILE --verify` run in this process again and again
// through the same code as main(): the CPU time of each verification (median, p99), and the
// frames played back per second of CPU. Checks that the bot really played (a score above zero
// in a replay of 3600 frames) and that every verification reproduced its score (exit status 0);
// the program exits with status 1 otherwise.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/replay_library.h"
#include "frame_stats.h"

namespace {
constexpr int kVerifications = 41;
constexpr std::int64_t kOneMinute = 3600;

/// Runs `f` with stdout going nowhere (each verification prints its JSON line).
template <typename F>
int Quietly(F f) {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    const int status = f();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(null);
    ::close(saved);
    return status;
}
}  // namespace

int main() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sploof-bench-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string file = (folder / "minute.sploofreplay").string();

    app::Options record;
    record.scene = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";
    record.headless = true;
    record.autoplay = true;
    record.seed = 1;
    record.fixedDt = 0.0166667;
    record.frames = kOneMinute;
    record.dataDir = (folder / "data").string();
    record.record = file;
    if (app::RunProgram(record) != 0) {
        std::fprintf(stderr, "replay_verify: the bot's run could not be recorded\n");
        return 1;
    }
    engine::replay::Replay replay;
    if (const std::string problem = app::ReadReplay(file, replay); !problem.empty() ||
        replay.header.frameCount != kOneMinute || replay.header.claimedScore <= 0) {
        std::fprintf(stderr, "replay_verify: the recorded run is not a minute of play (%s, %lld frames, score %d)\n",
                     problem.c_str(), static_cast<long long>(replay.header.frameCount), replay.header.claimedScore);
        return 1;
    }

    app::Options verify;
    verify.replay = file;
    verify.verify = true;
    std::vector<double> milliseconds;
    for (int i = 0; i < kVerifications; ++i) {
        const double start = bench::ThreadCpuSeconds();
        const int status = Quietly([&] { return app::RunProgram(verify); });
        milliseconds.push_back((bench::ThreadCpuSeconds() - start) * 1000.0);
        if (status != 0) {
            std::fprintf(stderr, "replay_verify: verification %d did not reproduce the score\n", i + 1);
            return 1;
        }
    }
    std::filesystem::remove_all(folder);
    const bench::Spread spread = bench::SpreadOf(milliseconds);
    std::printf("verify a one-minute run (%lld frames, score %d, %zu bytes): median %.2f ms, p99 %.2f ms, max %.2f ms of CPU\n",
                static_cast<long long>(kOneMinute), replay.header.claimedScore,
                engine::replay::Encode(replay).size(), spread.median, spread.p99, spread.max);
    std::printf("frames played back per second of CPU: %.0f (median)\n", kOneMinute / (spread.median / 1000.0));
    return 0;
}
