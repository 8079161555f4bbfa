// One physics step of a game-like world: 30 static platforms (each a root with a static body
// and its collider on a child), two walls, one bouncing dynamic ball and a trigger zone moved
// by its transform every step through the platforms. Reports time per step, contact events per
// step, and heap allocations per step once warmed up: operator new (our code and the standard
// containers) and malloc (everything, Box2D's own pools included).
// A second benchmark steps a pile of overlapping dynamic bodies that all touch one another
// from the first step: the contact bookkeeping must stay near-linear in the pairs it holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "counting_allocator.h"
#include "platform/engine/physics/collider2d.h"
#include "platform/engine/physics/physics_world2d.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr int kPlatforms = 30;
constexpr float kPlatformSpacing = 1.5f;
constexpr float kZoneSpeed = 0.1f;  // metres per step
constexpr float kZoneBottom = -1.0f;
constexpr float kZoneTop = kPlatforms * kPlatformSpacing;

/// Counts the contact and trigger events it receives.
class EventCounter : public engine::Component {
public:
    void OnCollisionEnter2D(const engine::Collision2D&) override { ++events; }
    void OnCollisionExit2D(const engine::Collision2D&) override { ++events; }
    void OnTriggerEnter2D(const engine::Collider2D&) override { ++events; }
    void OnTriggerExit2D(const engine::Collider2D&) override { ++events; }
    static inline std::uint64_t events = 0;
};

SceneObject& Wall(engine::Scene& scene, float x) {
    SceneObject& wall = scene.CreateObject("Wall");
    wall.SetTag("Wall");
    wall.transform().SetPosition({x, kZoneTop / 2.0f, 0.0f});
    auto& box = wall.AddComponent<engine::BoxCollider2D>();
    box.SetSize({0.2f, kZoneTop + 4.0f});
    box.SetFriction(0.0f);
    return wall;
}

void BuildWorld(engine::Scene& scene, SceneObject*& zone) {
    Wall(scene, -3.0f);
    Wall(scene, 3.0f);
    SceneObject& course = scene.CreateObject("Course");
    for (int i = 0; i < kPlatforms; ++i) {
        SceneObject& root = scene.CreateObject("Platform", &course);
        const float x = i == 0 ? 0.0f : (i % 2 == 0 ? -1.5f : 1.5f);
        root.transform().SetPosition({x, static_cast<float>(i) * kPlatformSpacing, 0.0f});
        root.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Static);
        root.AddComponent<EventCounter>();
        SceneObject& solid = scene.CreateObject("Solid", &root);
        solid.SetTag("Platform");
        auto& box = solid.AddComponent<engine::BoxCollider2D>();
        box.SetSize({i == 0 ? 6.0f : 2.0f, 0.2f});
        box.SetFriction(0.0f);
    }
    // The blob: bounces on the floor platform between the walls without losing height.
    SceneObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
    ball.transform().SetPosition({0.0f, 0.9f, 0.0f});
    auto& body = ball.AddComponent<engine::Rigidbody2D>();
    body.SetFreezeRotation(true);
    auto& circle = ball.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(0.25f);
    circle.SetBounciness(1.0f);
    circle.SetFriction(0.0f);
    body.SetVelocity({4.0f, 0.0f});
    ball.AddComponent<EventCounter>();
    // The wave: a trigger of its own, moved by its transform.
    zone = &scene.CreateObject("Wave");
    zone->transform().SetPosition({0.0f, kZoneBottom, 0.0f});
    auto& trigger = zone->AddComponent<engine::BoxCollider2D>();
    trigger.SetSize({6.0f, 0.5f});
    trigger.SetTrigger(true);
    zone->AddComponent<EventCounter>();
}

void MoveZone(SceneObject& zone, float& direction) {
    Vector3 p = zone.transform().position();
    p.y += direction * kZoneSpeed;
    if (p.y > kZoneTop || p.y < kZoneBottom) direction = -direction;
    zone.transform().SetPosition(p);
}

void BM_PhysicsStep(benchmark::State& state) {
    engine::Scene scene;
    SceneObject* zone = nullptr;
    BuildWorld(scene, zone);
    engine::PhysicsWorld2D& world = *scene.GetSystem<engine::PhysicsWorld2D>();
    float direction = 1.0f;
    // Warm-up: two sweeps of the zone, so every list and pool has reached its size.
    for (int i = 0; i < 1000; ++i) {
        MoveZone(*zone, direction);
        world.FixedStep(scene);
    }

    const std::uint64_t newBefore = bench::newCalls;
    const std::uint64_t mallocBefore = bench::allocations;
    const std::uint64_t eventsBefore = EventCounter::events;
    for (auto _ : state) {
        MoveZone(*zone, direction);
        world.FixedStep(scene);
    }
    const std::uint64_t news = bench::newCalls - newBefore;
    const std::uint64_t mallocs = bench::allocations - mallocBefore;

    using benchmark::Counter;
    state.counters["new_per_step"] = Counter(static_cast<double>(news), Counter::kAvgIterations);
    state.counters["malloc_per_step"] = Counter(static_cast<double>(mallocs), Counter::kAvgIterations);
    state.counters["events_per_step"] =
        Counter(static_cast<double>(EventCounter::events - eventsBefore), Counter::kAvgIterations);
    state.counters["bodies"] = world.bodyCount();
}

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// `range(0)` dynamic circles dropped on one spot, each reporting its contacts; the first steps
// (every body touching every other, about n^2/2 pairs begun) are timed, from a fresh pile each time.
void BM_OverlappingPile(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    constexpr int kSteps = 10;
    const std::uint64_t eventsBefore = EventCounter::events;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::Scene>();
        for (int i = 0; i < bodies; ++i) {
            SceneObject& object = scene->CreateObject("Grain");
            object.transform().SetPosition({0.001f * static_cast<float>(i % 10), 0.001f * static_cast<float>(i / 10), 0.0f});
            object.AddComponent<engine::Rigidbody2D>();
            object.AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
            object.AddComponent<EventCounter>();
        }
        engine::PhysicsWorld2D& world = *scene->GetSystem<engine::PhysicsWorld2D>();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) world.FixedStep(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    if (EventCounter::events == eventsBefore) state.SkipWithError("the pile reported no contacts");
    state.counters["bodies"] = bodies;
    state.counters["events_per_pile"] =
        benchmark::Counter(static_cast<double>(EventCounter::events - eventsBefore), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_OverlappingPile)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
