// One frame of a scene of 1,000 components that each update and each keep a frame task waking
// on a shared cached wait: time per frame, and heap allocations (operator new calls) per frame
// once warmed up.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "anim/yield_utility.h"
#include "counting_allocator.h"
#include "platform/engine/core/scene.h"

namespace {

constexpr int kComponents = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kWaits[] = {0.05f, 0.1f, 0.25f};  // every frame some of the tasks wake

class Ticker : public engine::Component {
public:
    explicit Ticker(float wait) : wait_(wait) {}
    void Start() override { StartCoroutine(Tick()); }
    void Update() override { ++updates; }

    static inline std::uint64_t updates = 0;
    static inline std::uint64_t wakes = 0;

private:
    engine::Task Tick() {
        for (;;) {
            co_await YieldUtility::GetWaitForSeconds(wait_);
            ++wakes;
        }
    }

    float wait_;
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Scene scene;
    for (int i = 0; i < kComponents; ++i) {
        scene.CreateObject("Ticker").AddComponent<Ticker>(kWaits[i % 3]);
    }
    // Warm-up: first-frame hooks, the tasks' first waits, the wait cache and every list at size.
    for (int i = 0; i < 60; ++i) scene.Frame(kFrameSeconds);

    const std::uint64_t allocationsBefore = bench::newCalls;
    const std::uint64_t updatesBefore = Ticker::updates;
    const std::uint64_t wakesBefore = Ticker::wakes;
    for (auto _ : state) scene.Frame(kFrameSeconds);

    using benchmark::Counter;
    state.counters["allocs_per_frame"] = Counter(static_cast<double>(bench::newCalls - allocationsBefore), Counter::kAvgIterations);
    state.counters["updates_per_frame"] = Counter(static_cast<double>(Ticker::updates - updatesBefore), Counter::kAvgIterations);
    state.counters["wakes_per_frame"] = Counter(static_cast<double>(Ticker::wakes - wakesBefore), Counter::kAvgIterations);
}

BENCHMARK(BM_EngineFrame);

}  // namespace

BENCHMARK_MAIN();
