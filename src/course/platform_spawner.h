// Builds the course while a run is live: clones platform templates one above the other at a
// fixed spacing, at a random or centred x, picking each template from a 21-slot difficulty
// table through a three-slot window that slides forward as the run's platform count grows.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/scenefile/prefab.h"
#include "run/run_collaborators.h"

class PlatformSpawner : public SploofGame::RunSpawner {
public:
    static void Reflect(engine::FieldList<PlatformSpawner>& fields);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Destroys the previous run's platforms and rewinds the height and the timer.
    void StartGame() override;

    /// The platforms spawned in the current run, in spawn order (destroyed ones included).
    const std::vector<engine::Ref<engine::SceneObject>>& InstantiatedPlatforms() const { return instantiatedPlatforms; }
    float CurrentYHeight() const { return currentYHeight; }
    int PlatformMin() const { return platformMin; }

private:
    engine::SceneObject& GetNextPlatform();
    int GetPlatformArrayThingNumber(int platformCount);

    float speed = 0.0f;
    std::vector<const engine::Prefab*> platforms;
    float minX = 0.0f;
    float maxX = 0.0f;
    float yDistance = 1.0f;
    int numberOfPlatforms = 0;
    float currentYHeight = 0.0f;
    float timeWait = 1.0f;
    float timetOfNext = 0.0f;
    std::vector<engine::Ref<engine::SceneObject>> instantiatedPlatforms;
    int platformDifficultyIncrement = 5;
    float startYHeight = 0.0f;
    int platformMin = 0;
    int platformMax = 0;
    int platformRange = 3;
    std::array<int, 21> platformArrayThing{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4};
};
