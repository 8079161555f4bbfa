// Software drawing at 540 x 960 of frames of the shipped scene recorded from a bot run (set up
// as the program sets itself up): the popup at rest, a play frame ten seconds into a run, the
// game over half a second after the catch (the splash flying) and a second later (the wave
// risen, the popup sliding in). Each frame is drawn many times: milliseconds per draw (median,
// p99, worst; on the wall clock and in the thread's CPU time) and heap allocations per draw.
// Fails when a frame was never recorded or draws next to nothing. `--pictures=DIR` also writes
// each frame's picture to DIR/<name>.png, to compare the drawing of two builds by eye.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "counting_allocator.h"
#include "frame_stats.h"
#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/scene_drawer.h"
#include "run/game_manager.h"

namespace {

/// The bot plays Classic from its start, as it always did, rather than from the title screen.
const std::string kCourse = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";

using Clock = std::chrono::steady_clock;
constexpr int kDraws = 400;
constexpr std::int64_t kPlayFrame = 600;        // frames into a run
constexpr std::int64_t kSplashFrame = 30;       // frames after the catch
constexpr std::int64_t kRisenWaveFrame = 90;
bool failed = false;
std::filesystem::path pictures;  // where the frames' pictures go; empty: nowhere

/// The recorded frames by name, from one bot run of three minutes.
const std::map<std::string, engine::DrawList>& RecordedFrames() {
    static const std::map<std::string, engine::DrawList> frames = [] {
        std::map<std::string, engine::DrawList> out;
        const auto data = std::filesystem::temp_directory_path() / "sploof-bench-frames";
        std::filesystem::remove_all(data);
        const std::string dataArg = data.string();
        const char* argv[] = {"sploof", "--headless", "--autoplay", "--seed", "1", "--fixed-dt", "0.0166667",
                              "--frames", "10800", "--data-dir", dataArg.c_str(), "--scene", kCourse.c_str()};
        const auto parsed = app::ParseCommandLine(static_cast<int>(std::size(argv)), argv);
        engine::Scene* scene = nullptr;
        bool paused = true, started = false;
        std::int64_t sinceChange = 0;
        app::ProgramHooks hooks;
        hooks.loaded = [&](engine::Scene& s) { scene = &s; };
        hooks.frameEnd = [&] {
            const bool nowPaused = SploofGame::GameManager::Instance().gamePaused;
            sinceChange = nowPaused == paused ? sinceChange + 1 : 0;
            started = started || !nowPaused;
            paused = nowPaused;
            auto record = [&](const char* name) {
                if (!out.contains(name)) engine::DrawScene(*scene, {540, 960}, out[name]);
            };
            if (paused && !started) engine::DrawScene(*scene, {540, 960}, out["popup"]);  // the last one stays
            if (!paused && sinceChange == kPlayFrame) record("play");
            if (paused && started && sinceChange == kSplashFrame) record("game over, splash");
            if (paused && started && sinceChange == kRisenWaveFrame) record("game over, risen wave");
        };
        app::RunProgram(std::get<app::Options>(parsed), hooks);
        std::filesystem::remove_all(data);
        return out;
    }();
    return frames;
}

void DrawRecorded(benchmark::State& state, const std::string& name) {
    const auto& frames = RecordedFrames();
    const auto found = frames.find(name);
    if (found == frames.end() || found->second.triangleCount() < 20) {
        std::fprintf(stderr, "bench_game_frames: the bot run gave no \"%s\" frame\n", name.c_str());
        state.SkipWithError("frame not recorded");
        failed = true;
        return;
    }
    std::string error;
    auto renderer = backend::OffscreenRenderer::Open(540, 960, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        failed = true;
        return;
    }
    const engine::DrawList& frame = found->second;
    for (int i = 0; i < 60; ++i) renderer->Draw(frame);  // textures and fonts made, text sizes settled
    std::vector<double> seconds, cpuSeconds;
    seconds.reserve(kDraws);
    cpuSeconds.reserve(kDraws);
    if (!pictures.empty()) {
        std::string file = name;
        std::replace_if(file.begin(), file.end(), [](char c) { return c == ' ' || c == ','; }, '_');
        if (!renderer->SavePng(pictures / (file + ".png"), error)) std::fprintf(stderr, "bench_game_frames: %s\n", error.c_str());
    }
    const std::uint64_t allocationsBefore = bench::allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            const auto start = Clock::now();
            const double cpuStart = bench::ThreadCpuSeconds();
            renderer->Draw(frame);
            cpuSeconds.push_back(bench::ThreadCpuSeconds() - cpuStart);
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    const double allocations = static_cast<double>(bench::allocations.load() - allocationsBefore);
    const bench::Spread spread = bench::SpreadOf(seconds);
    state.counters["draw_ms_median"] = spread.median * 1e3;
    state.counters["draw_ms_p99"] = spread.p99 * 1e3;
    state.counters["draw_ms_max"] = spread.max * 1e3;
    const bench::Spread cpu = bench::SpreadOf(cpuSeconds);
    state.counters["cpu_ms_median"] = cpu.median * 1e3;
    state.counters["cpu_ms_p99"] = cpu.p99 * 1e3;
    state.counters["cpu_ms_max"] = cpu.max * 1e3;
    state.counters["allocs_per_draw"] = allocations / static_cast<double>(seconds.size());
    state.counters["triangles"] = static_cast<double>(frame.triangleCount());
    state.counters["batches"] = static_cast<double>(frame.geometry().size());
    state.counters["texts"] = static_cast<double>(frame.texts().size());
}

void BM_Popup(benchmark::State& state) { DrawRecorded(state, "popup"); }
void BM_Play(benchmark::State& state) { DrawRecorded(state, "play"); }
void BM_GameOverSplash(benchmark::State& state) { DrawRecorded(state, "game over, splash"); }
void BM_GameOverRisenWave(benchmark::State& state) { DrawRecorded(state, "game over, risen wave"); }

BENCHMARK(BM_Popup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Play)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GameOverSplash)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GameOverRisenWave)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--pictures=")) pictures = arg.substr(11);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
