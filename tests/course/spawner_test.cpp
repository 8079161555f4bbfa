// PlatformSpawner in a scene of its own: five bare templates named T0..T4 (stored inactive), so
// that each clone's name tells its template; a bare GameManager whose gamePaused the test sets.
#include "course/platform_spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/core/time.h"
#include "run/game_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStartHeight = -6.0f;
constexpr float kYDistance = 3.0f;
constexpr float kMinX = -2.0f;
constexpr float kMaxX = 2.0f;

// The difficulty table, slot by slot: the template each slot of the window stands for.
constexpr std::array<int, 21> kSlotTemplates{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4};

std::string Template(int number) {
    const std::string name = "T" + std::to_string(number);
    return "\"" + name + "\": {\"name\": \"" + name + "\", \"active\": false}";
}

std::string SpawnerScene(float timeWait) {
    return R"({"objects": [{"name": "Spawner", "position": [0, 0],
      "components": [{"type": "PlatformSpawner", "platforms": ["T0", "T1", "T2", "T3", "T4"],
                      "minX": -2, "maxX": 2, "yDistance": 3, "currentYHeight": -6,
                      "platformDifficultyIncrement": 5, "timeWait": )" +
           std::to_string(timeWait) + "}]}], \"templates\": {" + Template(0) + ", " + Template(1) + ", " +
           Template(2) + ", " + Template(3) + ", " + Template(4) + "}}";
}

int TemplateOf(const engine::SceneObject& platform) { return platform.name().at(1) - '0'; }

class SpawnerTest : public ::testing::Test {
protected:
    explicit SpawnerTest(float timeWait = 1.0f) {
        engine::Random::InitState(7);
        engine::SceneLoader::LoadText(scene, SpawnerScene(timeWait), "spawner.json", ".");
        spawner = scene.FindObjectOfType<PlatformSpawner>();
        Frame();  // first frame: the start height is taken; paused, nothing spawns
    }

    void Frame() { scene.Frame(kFrame); }
    void Play() {
        SploofGame::GameManager::Instance().gamePaused = false;
        spawner->StartGame();
    }
    std::size_t Count() const { return spawner->InstantiatedPlatforms().size(); }
    engine::SceneObject& Platform(std::size_t index) const { return *spawner->InstantiatedPlatforms().at(index).get(); }

    /// Runs frames until the run has `count` platforms.
    void SpawnUpTo(std::size_t count) {
        for (int guard = 0; Count() < count && guard < 100000; ++guard) Frame();
        ASSERT_EQ(Count(), count);
    }

    engine::Scene scene;
    PlatformSpawner* spawner = nullptr;
};

// A wait shorter than a physics step: a platform in every frame that had one.
class FastSpawnerTest : public SpawnerTest {
protected:
    FastSpawnerTest() : SpawnerTest(0.001f) {}
};

TEST_F(SpawnerTest, ThreePlatformsInTheFirstThreeFramesThenOneEveryWaitOnThePhysicsClock) {
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Count(), 0u);  // paused: nothing, even with an empty list

    Play();
    std::vector<float> spawnedAt;
    for (int frame = 0; frame < 400; ++frame) {
        const std::size_t before = Count();
        Frame();
        ASSERT_LE(Count(), before + 1);
        if (Count() > before) spawnedAt.push_back(engine::Time::FixedTime());
        if (frame < 3) {
            EXPECT_EQ(Count(), static_cast<std::size_t>(frame + 1));
        }
    }
    ASSERT_GE(spawnedAt.size(), 6u);
    for (std::size_t i = 3; i < spawnedAt.size(); ++i) {
        // The first frame whose physics clock is past the previous spawn's time plus the wait.
        EXPECT_GT(spawnedAt[i] - spawnedAt[i - 1], 1.0f - 1e-4f) << i;
        EXPECT_LE(spawnedAt[i] - spawnedAt[i - 1], 1.02f + 1e-4f) << i;
    }
    for (std::size_t i = 0; i < Count(); ++i) {
        EXPECT_TRUE(Platform(i).activeSelf()) << i;
        EXPECT_EQ(Platform(i).transform().parent(), &spawner->transform());
        EXPECT_FLOAT_EQ(Platform(i).transform().position().y, kStartHeight + static_cast<float>(i + 1) * kYDistance);
    }
    EXPECT_EQ(TemplateOf(Platform(0)), 0);
    EXPECT_EQ(Platform(0).transform().position().x, 0.0f);
}

TEST_F(FastSpawnerTest, TheWindowMovesEveryFivePlatformsAndStopsAtSlot18) {
    Play();
    for (int count = 0; count < 110; ++count) {
        SpawnUpTo(static_cast<std::size_t>(count + 1));
        const int windowStart = std::min(count / 5, 18);
        EXPECT_EQ(spawner->PlatformMin(), windowStart) << "count " << count;
        const int number = TemplateOf(Platform(static_cast<std::size_t>(count)));
        const auto first = kSlotTemplates.begin() + windowStart;
        EXPECT_NE(std::find(first, first + 3, number), first + 3) << "count " << count << " template " << number;
        if (count < 5) {
            EXPECT_EQ(number, 0) << "count " << count;
        }
    }
}

TEST_F(FastSpawnerTest, EachSlotOfTheWindowIsEquallyLikely) {
    constexpr int kRuns = 200;
    constexpr int kWindows = 19;
    std::array<std::array<int, 5>, kWindows> drawn{};
    for (int run = 0; run < kRuns; ++run) {
        Play();
        SpawnUpTo(kWindows * 5);
        for (int count = 0; count < kWindows * 5; ++count) {
            ++drawn[static_cast<std::size_t>(count / 5)][static_cast<std::size_t>(TemplateOf(Platform(static_cast<std::size_t>(count))))];
        }
    }
    constexpr double kDraws = kRuns * 5.0;
    for (int window = 0; window < kWindows; ++window) {
        for (int number = 0; number < 5; ++number) {
            const auto first = kSlotTemplates.begin() + window;
            const double expected = static_cast<double>(std::count(first, first + 3, number)) / 3.0;
            EXPECT_NEAR(drawn[static_cast<std::size_t>(window)][static_cast<std::size_t>(number)] / kDraws, expected, 0.05)
                << "window start " << window << ", template " << number;
        }
    }
}

TEST_F(FastSpawnerTest, TemplatesZeroAndThreeAreCentredTheOthersDrawAnX) {
    Play();
    SpawnUpTo(95);  // up to window start 18: every template appears
    std::array<std::vector<float>, 5> xs;
    for (std::size_t i = 0; i < Count(); ++i) {
        xs[static_cast<std::size_t>(TemplateOf(Platform(i)))].push_back(Platform(i).transform().position().x);
    }
    for (int number = 0; number < 5; ++number) {
        SCOPED_TRACE(number);
        const auto& seen = xs[static_cast<std::size_t>(number)];
        ASSERT_GE(seen.size(), 3u);
        const bool centred = number == 0 || number == 3;
        float spread = 0.0f;
        for (float x : seen) {
            if (centred) {
                EXPECT_EQ(x, 0.0f);
            }
            EXPECT_GE(x, kMinX);
            EXPECT_LE(x, kMaxX);
            spread = std::max(spread, std::abs(x - seen.front()));
        }
        if (!centred) {
            EXPECT_GT(spread, 0.5f);
        }
    }
}

TEST_F(SpawnerTest, DestroyedPlatformsStillCount) {
    Play();
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(Count(), 3u);
    for (std::size_t i = 0; i < 3; ++i) scene.Destroy(Platform(i));
    Frame();
    EXPECT_FALSE(spawner->InstantiatedPlatforms()[0]);
    // Three entries, dead or not: the next one waits for its time.
    EXPECT_EQ(Count(), 3u);

    // The window moves by the run's count: the sixth platform (count 5) uses window start 1.
    SpawnUpTo(5);
    for (std::size_t i = 3; i < 5; ++i) scene.Destroy(Platform(i));
    SpawnUpTo(6);
    EXPECT_EQ(spawner->PlatformMin(), 1);
    EXPECT_FLOAT_EQ(Platform(5).transform().position().y, kStartHeight + 6 * kYDistance);
}

TEST_F(SpawnerTest, StartGameRemovesTheRunsPlatformsAndStartsAgainFromTheStartHeight) {
    Play();
    SpawnUpTo(5);
    std::vector<engine::Ref<engine::SceneObject>> previous = spawner->InstantiatedPlatforms();
    scene.Destroy(Platform(1));  // as the wave would
    Frame();

    spawner->StartGame();
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(spawner->CurrentYHeight(), kStartHeight);
    Frame();
    for (const auto& platform : previous) EXPECT_FALSE(platform);
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(TemplateOf(Platform(0)), 0);
    EXPECT_EQ(Platform(0).transform().position(), engine::Vector3(0, kStartHeight + kYDistance, 0));

    // Paused again (a game over): nothing more is spawned.
    SploofGame::GameManager::Instance().gamePaused = true;
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(Count(), 1u);
}

}  // namespace

namespace {
TEST(SpawnerTemplatesTest, TooFewTemplatesSpawnNothingAndSayWhyOnce) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, R"({"objects": [{"name": "Spawner",
      "components": [{"type": "PlatformSpawner", "platforms": ["T0", "T0"], "yDistance": 3}]}],
      "templates": {"T0": {"name": "T0"}}})", "spawner.json", ".");
    engine::Debug::StartCapture();
    scene.Frame(kFrame);
    SploofGame::GameManager::Instance().gamePaused = false;
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(scene.FindObjectOfType<PlatformSpawner>()->InstantiatedPlatforms().empty());
    EXPECT_EQ(std::count(engine::Debug::Captured().begin(), engine::Debug::Captured().end(),
                         "PlatformSpawner: needs 5 platform templates, has 2; spawns nothing"),
              1);
    engine::Debug::StopCapture();
}
}  // namespace
