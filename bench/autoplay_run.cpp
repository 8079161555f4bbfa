// The shipped scene played by the autoplay bot, set up exactly as the program sets itself up
// (`sploof --headless --autoplay --seed 1 --fixed-dt 0.0166667 --frames N --scene game.json`,
// through the same code as main()): time and heap allocations of every frame, with the frames drawn in software
// at 540 x 960 or not drawn, over ten minutes of game time; and ten hours of game time, first
// and last hour side by side. Each run checks that the bot really played (runs started,
// platforms spawned, points scored), that the frames were really drawn and that no frame
// allocates on the heap but for Box2D growing its own pools and buffers (its first contacts, its
// tree of shapes, its move buffer doubling when more is alive than ever before: a few frames in
// a run, in its first minutes); the program exits with status 1 when a check fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "counting_allocator.h"
#include "course/platform_spawner.h"
#include "frame_stats.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/render/draw_list.h"
#include "run/game_manager.h"

namespace {

/// The bot plays Classic from its start, as it always did, rather than from the title screen.
const std::string kCourse = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kTenMinutes = 36'000;
constexpr std::int64_t kHour = 216'000;
bool failed = false;

/// What the bot did, seen from outside the game at the end of every frame.
struct PlayWatch {
    const PlatformSpawner* spawner = nullptr;
    const engine::NullAudioOutput* audio = nullptr;
    bool wasPaused = true;
    std::int64_t runs = 0;
    std::int64_t platforms = 0;
    std::size_t lastPlatformCount = 0;

    void Loaded(engine::Scene& scene) {
        spawner = scene.FindObjectOfType<PlatformSpawner>();
        auto* system = scene.GetSystem<engine::AudioSystem>();
        audio = system ? dynamic_cast<const engine::NullAudioOutput*>(&system->output()) : nullptr;
    }
    void FrameEnded() {
        // Counted while the program runs: its audio output is gone once it has ended.
        if (audio) points = audio->PlayCount("point.wav") + audio->PlayCount("high_score_point.wav");
        const bool paused = SploofGame::GameManager::Instance().gamePaused;
        if (wasPaused && !paused) ++runs;
        wasPaused = paused;
        const std::size_t count = spawner ? spawner->InstantiatedPlatforms().size() : 0;
        platforms += static_cast<std::int64_t>(count >= lastPlatformCount ? count - lastPlatformCount : count);
        lastPlatformCount = count;
    }
    std::int64_t points = 0;
};

/// One run of the program. The time and allocations of frames 1 to `first` and of the last
/// `last` frames land in vectors reserved before the run, so that recording them allocates
/// nothing; frame 0 (the start-up) is counted apart.
struct ProgramRun {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;  // the main thread's CPU time, the same frames
    std::vector<double> allocations;
    std::vector<double> box2dMallocs;  // of `allocations`, those called from Box2D's own code
    std::uint64_t startupAllocations = 0;  // from the program's start to the end of its first frame
    std::int64_t drawnFrames = 0;
    std::size_t drawnTriangles = 0;
    double rssAfterFirstKilobytes = 0;  // resident memory once the first window was recorded
    double rssAtLastKilobytes = 0;      // and at the last frame, before the program ends
    PlayWatch watch;
    int status = 0;
};

ProgramRun RunBot(std::int64_t frames, bool draw, std::int64_t first, std::int64_t last = 0) {
    const auto data = std::filesystem::temp_directory_path() / "sploof-bench-autoplay";
    std::filesystem::remove_all(data);
    const std::string frameArg = std::to_string(frames), dataArg = data.string();
    const char* argv[] = {"sploof", "--headless", "--autoplay", "--seed", "1", "--fixed-dt", "0.0166667",
                          "--frames", frameArg.c_str(), "--data-dir", dataArg.c_str(), "--scene", kCourse.c_str()};
    const auto parsed = app::ParseCommandLine(static_cast<int>(std::size(argv)), argv);
    ProgramRun run;
    // Written through before the run, so that the samples' pages weigh on the memory from the
    // start and do not look like growth.
    run.seconds.assign(static_cast<std::size_t>(first + last), 0.0);
    run.cpuSeconds.assign(static_cast<std::size_t>(first + last), 0.0);
    run.allocations.assign(static_cast<std::size_t>(first + last), 0.0);
    run.box2dMallocs.assign(static_cast<std::size_t>(first + last), 0.0);
    std::size_t sample = 0;
    app::ProgramHooks hooks;
    hooks.drawEveryFrame = draw;
    hooks.loaded = [&](engine::Scene& scene) { run.watch.Loaded(scene); };
    hooks.frameDrawn = [&](const engine::DrawList& list) {
        ++run.drawnFrames;
        run.drawnTriangles += list.triangleCount();
    };
    const std::uint64_t startAllocations = bench::allocations.load();
    std::uint64_t lastAllocations = startAllocations;
    std::uint64_t lastBox2dMallocs = bench::box2dMallocs.load();
    auto lastEnd = Clock::now();
    double lastCpu = bench::ThreadCpuSeconds();
    std::int64_t frame = 0;
    hooks.frameEnd = [&] {
        const auto now = Clock::now();
        const std::uint64_t allocated = bench::allocations.load();
        if (frame == 0) {
            run.startupAllocations = allocated - startAllocations;
        } else if (frame <= first || frame >= frames - last) {
            run.seconds[sample] = std::chrono::duration<double>(now - lastEnd).count();
            run.cpuSeconds[sample] = bench::ThreadCpuSeconds() - lastCpu;
            run.box2dMallocs[sample] = static_cast<double>(bench::box2dMallocs.load() - lastBox2dMallocs);
            run.allocations[sample++] = static_cast<double>(allocated - lastAllocations);
        }
        if (frame == first && last > 0) run.rssAfterFirstKilobytes = bench::StatusKilobytes("VmRSS:");
        if (frame == frames - 1 && last > 0) run.rssAtLastKilobytes = bench::StatusKilobytes("VmRSS:");
        ++frame;
        run.watch.FrameEnded();
        lastAllocations = bench::allocations.load();
        lastBox2dMallocs = bench::box2dMallocs.load();
        lastEnd = Clock::now();
        lastCpu = bench::ThreadCpuSeconds();
    };
    run.status = app::RunProgram(std::get<app::Options>(parsed), hooks);
    run.seconds.resize(sample);
    run.cpuSeconds.resize(sample);
    run.allocations.resize(sample);
    run.box2dMallocs.resize(sample);
    std::filesystem::remove_all(data);
    return run;
}

void Fail(benchmark::State& state, const std::string& why) {
    std::fprintf(stderr, "bench_autoplay_run: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    failed = true;
}

/// The bot must have started runs, spawned platforms and scored in every `frames` it played.
bool CheckPlayed(benchmark::State& state, const ProgramRun& run, std::int64_t minutes, std::int64_t drawn) {
    if (run.status != 0) {
        Fail(state, "the program exited with status " + std::to_string(run.status));
        return false;
    }
    if (run.drawnFrames != drawn || (drawn > 0 && run.drawnTriangles < static_cast<std::size_t>(drawn) * 20)) {
        Fail(state, std::to_string(run.drawnFrames) + " frames drawn (" + std::to_string(run.drawnTriangles) +
                        " triangles) where " + std::to_string(drawn) + " were to be drawn");
        return false;
    }
    const PlayWatch& w = run.watch;
    if (w.runs < 1 || w.platforms < 10 * minutes || w.points < 5 * minutes) {
        Fail(state, "the bot did not play: " + std::to_string(w.runs) + " runs, " + std::to_string(w.platforms) +
                        " platforms, " + std::to_string(w.points) + " points in " + std::to_string(minutes) + " minutes");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, const ProgramRun& run) {
    const bench::Spread time = bench::SpreadOf(run.seconds);
    const bench::Spread allocs = bench::SpreadOf(run.allocations);
    double total = 0, framesWithAllocations = 0;
    for (double a : run.allocations) {
        total += a;
        framesWithAllocations += a > 0 ? 1 : 0;
    }
    state.counters["frame_us_median"] = time.median * 1e6;
    state.counters["frame_us_p99"] = time.p99 * 1e6;
    state.counters["frame_us_max"] = time.max * 1e6;
    const bench::Spread cpu = bench::SpreadOf(run.cpuSeconds);
    state.counters["cpu_us_median"] = cpu.median * 1e6;
    state.counters["cpu_us_p99"] = cpu.p99 * 1e6;
    state.counters["cpu_us_max"] = cpu.max * 1e6;
    state.counters["allocs_per_frame"] = total / static_cast<double>(std::max<std::size_t>(run.allocations.size(), 1));
    state.counters["allocs_p99"] = allocs.p99;
    state.counters["allocs_max"] = allocs.max;
    state.counters["frames_allocating"] = framesWithAllocations;
    // Which frames were the worst, so that a spike can be found again (frame 1 is the first
    // after the start-up frame).
    std::vector<std::size_t> worst(run.cpuSeconds.size());
    for (std::size_t i = 0; i < worst.size(); ++i) worst[i] = i;
    const std::size_t listed = std::min<std::size_t>(5, worst.size());
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(listed), worst.end(),
                      [&](std::size_t a, std::size_t b) { return run.cpuSeconds[a] > run.cpuSeconds[b]; });
    for (std::size_t i = 0; i < listed; ++i) {
        std::fprintf(stderr, "bench_autoplay_run: worst frame %zu: %.1f us CPU, %.0f allocations\n", worst[i] + 1,
                     run.cpuSeconds[worst[i]] * 1e6, run.allocations[worst[i]]);
    }
    state.counters["startup_allocs"] = static_cast<double>(run.startupAllocations);
    state.counters["runs"] = static_cast<double>(run.watch.runs);
    state.counters["platforms"] = static_cast<double>(run.watch.platforms);
    state.counters["points"] = static_cast<double>(run.watch.points);
    state.counters["triangles_per_frame"] =
        static_cast<double>(run.drawnTriangles) / static_cast<double>(std::max<std::int64_t>(run.drawnFrames, 1));
    state.counters["peak_rss_kB"] = bench::StatusKilobytes("VmHWM:");
}

/// No frame may allocate but for Box2D growing its own pools and buffers. Every frame that
/// allocates is named on stderr, Box2D's growth and the others apart; the run fails when any
/// allocated outside Box2D.
bool CheckNoFrameAllocates(benchmark::State& state, const ProgramRun& run) {
    double box2dFrames = 0, otherFrames = 0;
    for (std::size_t i = 0; i < run.allocations.size(); ++i) {
        const double other = run.allocations[i] - run.box2dMallocs[i];
        if (run.box2dMallocs[i] > 0) {
            ++box2dFrames;
            std::fprintf(stderr, "bench_autoplay_run: frame %zu: Box2D grew (%.0f mallocs)\n", i + 1,
                         run.box2dMallocs[i]);
        }
        if (other > 0) {
            ++otherFrames;
            std::fprintf(stderr, "bench_autoplay_run: frame %zu allocated %.0f times outside Box2D\n", i + 1, other);
        }
    }
    state.counters["frames_box2d_grew"] = box2dFrames;
    if (otherFrames == 0) return true;
    Fail(state, std::to_string(static_cast<long>(otherFrames)) + " frames allocated outside Box2D");
    return false;
}

void PlayTenMinutes(benchmark::State& state, bool draw) {
    for (auto _ : state) {
        const ProgramRun run = RunBot(kTenMinutes, draw, kTenMinutes);
        if (!CheckPlayed(state, run, 10, draw ? kTenMinutes : 0)) return;
        Report(state, run);
        if (!CheckNoFrameAllocates(state, run)) return;
    }
}

void BM_AutoplayTenMinutes(benchmark::State& state) { PlayTenMinutes(state, false); }
void BM_AutoplayTenMinutesDrawn(benchmark::State& state) { PlayTenMinutes(state, true); }

void BM_AutoplayTenHours(benchmark::State& state) {
    for (auto _ : state) {
        const ProgramRun run = RunBot(10 * kHour, false, kHour, kHour);
        if (!CheckPlayed(state, run, 600, 0) || !CheckNoFrameAllocates(state, run)) return;
        const auto window = [&](const std::vector<double>& samples, std::size_t from) {
            return std::vector<double>(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                       samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), from + kHour)));
        };
        const bench::Spread first = bench::SpreadOf(window(run.seconds, 0)), last = bench::SpreadOf(window(run.seconds, kHour));
        const bench::Spread firstCpu = bench::SpreadOf(window(run.cpuSeconds, 0));
        const bench::Spread lastCpu = bench::SpreadOf(window(run.cpuSeconds, kHour));
        state.counters["first_hour_cpu_us_median"] = firstCpu.median * 1e6;
        state.counters["first_hour_cpu_us_p99"] = firstCpu.p99 * 1e6;
        state.counters["last_hour_cpu_us_median"] = lastCpu.median * 1e6;
        state.counters["last_hour_cpu_us_p99"] = lastCpu.p99 * 1e6;
        state.counters["first_hour_us_median"] = first.median * 1e6;
        state.counters["first_hour_us_p99"] = first.p99 * 1e6;
        state.counters["last_hour_us_median"] = last.median * 1e6;
        state.counters["last_hour_us_p99"] = last.p99 * 1e6;
        state.counters["first_hour_us_max"] = first.max * 1e6;
        state.counters["last_hour_us_max"] = last.max * 1e6;
        state.counters["rss_kB_after_first_hour"] = run.rssAfterFirstKilobytes;
        // Taken in the run's last frame: the samples' copies made here would count as growth.
        state.counters["rss_kB_at_end"] = run.rssAtLastKilobytes;
        state.counters["runs"] = static_cast<double>(run.watch.runs);
        state.counters["peak_rss_kB"] = bench::StatusKilobytes("VmHWM:");
    }
}

BENCHMARK(BM_AutoplayTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AutoplayTenMinutesDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AutoplayTenHours)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
    if (!bench::FindBox2DCode()) {
        std::fprintf(stderr, "bench_autoplay_run: Box2D's library is not loaded; its allocations cannot be told apart\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
