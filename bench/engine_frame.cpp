// One frame of a scene of 1,000 components that each update and each keep a frame task waking
// on a shared cached wait: time per frame, and heap allocations (operator new calls) per frame
// once warmed up. And the clone of a platform template of the shipped course, as the spawner
// makes one during play: time and heap allocations (all of them) per clone, its destroy apart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/yield_utility.h"
#include "counting_allocator.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/prefab.h"
#include "platform/engine/scenefile/scene_loader.h"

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

void BM_PlatformClone(benchmark::State& state) {
    engine::Scene scene;
    engine::SceneLoader::Load(scene, std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json");
    scene.Frame(kFrameSeconds);
    const engine::Prefab* prefab = scene.GetPrefab("Platform2");
    engine::SceneObject* spawner = scene.Find("Spawner");
    if (!prefab || !spawner) {
        state.SkipWithError("the course has no Platform2 template or no Spawner");
        return;
    }
    constexpr std::size_t kBatch = 32;  // clones alive at once, as in a run
    std::vector<engine::SceneObject*> clones;
    std::uint64_t cloneAllocations = 0, destroyAllocations = 0, clonesMade = 0;
    float y = 0.0f;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocations;
        engine::SceneObject& clone = scene.Instantiate(*prefab, {0.0f, y += 1.0f, 0.0f}, engine::kIdentityRotation, spawner);
        cloneAllocations += bench::allocations - before;
        ++clonesMade;
        clones.push_back(&clone);
        if (clones.size() == kBatch) {
            state.PauseTiming();
            if (clones.front()->components().size() != 3 || clones.front()->transform().children().size() != 1) {
                state.SkipWithError("a clone is not the template's platform");
                return;
            }
            const std::uint64_t beforeDestroy = bench::allocations;
            for (engine::SceneObject* c : clones) scene.Destroy(*c);
            scene.Frame(kFrameSeconds);
            destroyAllocations += bench::allocations - beforeDestroy;
            clones.clear();
            state.ResumeTiming();
        }
    }
    using benchmark::Counter;
    state.counters["allocs_per_clone"] = static_cast<double>(cloneAllocations) / static_cast<double>(clonesMade);
    state.counters["allocs_per_destroy_frame"] =
        static_cast<double>(destroyAllocations) / static_cast<double>(clonesMade / kBatch + (clonesMade < kBatch));
}

BENCHMARK(BM_PlatformClone);

}  // namespace

BENCHMARK_MAIN();
