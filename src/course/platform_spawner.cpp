#include "course/platform_spawner.h"

#include <algorithm>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"
#include "run/game_manager.h"

ENGINE_REGISTER_COMPONENT(PlatformSpawner, "PlatformSpawner")

void PlatformSpawner::Reflect(engine::FieldList<PlatformSpawner>& fields) {
    fields.Field("speed", &PlatformSpawner::speed)
        .Field("platforms", &PlatformSpawner::platforms)
        .Field("minX", &PlatformSpawner::minX)
        .Field("maxX", &PlatformSpawner::maxX)
        .Field("yDistance", &PlatformSpawner::yDistance)
        .Field("numberOfPlatforms", &PlatformSpawner::numberOfPlatforms)
        .Field("currentYHeight", &PlatformSpawner::currentYHeight)
        .Field("timeWait", &PlatformSpawner::timeWait)
        .Field("timetOfNext", &PlatformSpawner::timetOfNext)
        .Field("platformDifficultyIncrement", &PlatformSpawner::platformDifficultyIncrement);
}

namespace {
constexpr std::size_t kTemplatesNeeded = 5;  // the difficulty table names templates 0 to 4
// Room made at start for a long run's platforms (six minutes at the classic pace), so that
// spawning them does not grow the list nor reach the heap for their storage.
constexpr std::size_t kPlatformsReserved = 256;
}  // namespace

void PlatformSpawner::Awake() { scene().ReserveClones(platforms, kPlatformsReserved, sceneObject()); }

void PlatformSpawner::Start() {
    startYHeight = currentYHeight;
    instantiatedPlatforms.reserve(kPlatformsReserved);
    if (platforms.size() < kTemplatesNeeded) {
        engine::Debug::Log("PlatformSpawner: needs {} platform templates, has {}; spawns nothing", kTemplatesNeeded,
                           platforms.size());
    }
}

void PlatformSpawner::Update() {
    if (SploofGame::GameManager::Instance().gamePaused || platforms.size() < kTemplatesNeeded) return;
    if (instantiatedPlatforms.size() >= 3 && engine::Time::FixedTime() <= timetOfNext) return;
    engine::SceneObject& platform = GetNextPlatform();
    instantiatedPlatforms.emplace_back(platform);
    timetOfNext = engine::Time::FixedTime() + timeWait;
    platform.SetActive(true);
}

engine::SceneObject& PlatformSpawner::GetNextPlatform() {
    const int number = GetPlatformArrayThingNumber(static_cast<int>(instantiatedPlatforms.size()));
    const float x = (number == 0 || number == 3) ? 0.0f : engine::Random::Range(minX, maxX);
    currentYHeight += yDistance;
    return scene().Instantiate(*platforms[static_cast<std::size_t>(number)], {x, currentYHeight, 0.0f},
                               engine::kIdentityRotation, sceneObject());
}

int PlatformSpawner::GetPlatformArrayThingNumber(int platformCount) {
    const int tableLength = static_cast<int>(platformArrayThing.size());
    // A zero increment would divide by zero; it is treated as "never move the window".
    const int step = (platformCount == 0 || platformDifficultyIncrement <= 0) ? 0 : platformCount / platformDifficultyIncrement;
    platformMin = std::min(step, tableLength - platformRange);
    platformMax = std::min(platformMin + platformRange, tableLength);
    const int slot = engine::Random::Range(platformMin, platformMax);
    return platformArrayThing[static_cast<std::size_t>(slot)];
}

void PlatformSpawner::StartGame() {
    currentYHeight = startYHeight;
    for (auto it = instantiatedPlatforms.rbegin(); it != instantiatedPlatforms.rend(); ++it) {
        if (engine::SceneObject* platform = it->get()) scene().Destroy(*platform);
    }
    instantiatedPlatforms.clear();
    timetOfNext = engine::Time::FixedTime();
}
