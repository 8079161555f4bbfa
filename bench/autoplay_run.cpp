// The shipped scene played by the autoplay bot, headless at a fixed 1/60 s frame: frames per
// second with rendering off and with software rendering of every frame at 540 x 960, and the
// process's peak resident memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerRun = 3600;  // one minute of play

/// Peak resident set size of this process in kB (VmHWM).
double PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

void PlayMinute(benchmark::State& state, bool render) {
    const auto data = std::filesystem::temp_directory_path() / "sploof-bench-autoplay";
    std::string error;
    auto renderer = render ? backend::OffscreenRenderer::Open(540, 960, error) : nullptr;
    if (render && !renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        engine::PlayerPrefs::Open(data);
        engine::Random::InitState(1);
        auto scene = std::make_unique<engine::Scene>();
        scene->AddSystem<engine::AudioSystem>(std::make_unique<engine::NullAudioOutput>());
        engine::SceneLoader::Load(*scene, std::filesystem::path(SPLOOF_ASSET_DIR) / "scenes" / "game.json");
        scene->AddSystem<app::AutoplayBot>();
        state.ResumeTiming();
        for (int i = 0; i < kFramesPerRun; ++i) {
            scene->Frame(kFrame);
            if (renderer) renderer->Draw(*scene);
        }
        frames += kFramesPerRun;
        state.PauseTiming();
        scene.reset();
        engine::PlayerPrefs::Close();
        state.ResumeTiming();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["peak_rss_kB"] = PeakResidentKilobytes();
}

void BM_AutoplayRenderingOff(benchmark::State& state) { PlayMinute(state, false); }
void BM_AutoplaySoftwareRendering(benchmark::State& state) { PlayMinute(state, true); }

BENCHMARK(BM_AutoplayRenderingOff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AutoplaySoftwareRendering)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
