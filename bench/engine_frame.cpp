// One frame of a scene of 1,000 components that each update and each keep a frame task waking
// on a shared cached wait: time per frame, and heap allocations per frame once warmed up (the
// global operator new is replaced here to count them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "anim/yield_utility.h"
#include "platform/engine/core/scene.h"

namespace {
std::uint64_t allocations = 0;
}  // namespace

// Kept out of line: inlined, the compiler pairs malloc inside new with free inside delete and
// warns about a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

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

    const std::uint64_t allocationsBefore = allocations;
    const std::uint64_t updatesBefore = Ticker::updates;
    const std::uint64_t wakesBefore = Ticker::wakes;
    for (auto _ : state) scene.Frame(kFrameSeconds);

    using benchmark::Counter;
    state.counters["allocs_per_frame"] = Counter(static_cast<double>(allocations - allocationsBefore), Counter::kAvgIterations);
    state.counters["updates_per_frame"] = Counter(static_cast<double>(Ticker::updates - updatesBefore), Counter::kAvgIterations);
    state.counters["wakes_per_frame"] = Counter(static_cast<double>(Ticker::wakes - wakesBefore), Counter::kAvgIterations);
}

BENCHMARK(BM_EngineFrame);

}  // namespace

BENCHMARK_MAIN();
