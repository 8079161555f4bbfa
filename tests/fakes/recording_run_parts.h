// Stand-ins for the course and the popup of a run, as GameManager sees them: each call writes
// one line to the debug log ("RecordingWave: StartWave"), so that tests read GameManager's steps
// and theirs in one order. Scene files name them "RecordingSpawner", "RecordingWave" and
// "RecordingPopup"; the popup registers itself on its first frame.
#pragma once

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "run/run_collaborators.h"

namespace fakes {

class RecordingSpawner : public SploofGame::RunSpawner {
public:
    void StartGame() override { engine::Debug::Log("RecordingSpawner: StartGame"); }
};

class RecordingWave : public SploofGame::RunWave {
public:
    void StartWave() override { engine::Debug::Log("RecordingWave: StartWave"); }
    void StopWave() override { engine::Debug::Log("RecordingWave: StopWave"); }
};

class RecordingPopup : public SploofGame::RunPopup {
public:
    void Start() override { Register(*this); }
    void Display() override { engine::Debug::Log("RecordingPopup: Display"); }
};

inline const bool kRecordingPartsRegistered =
    engine::ComponentRegistry::Get().Register<RecordingSpawner>("RecordingSpawner") &&
    engine::ComponentRegistry::Get().Register<RecordingWave>("RecordingWave") &&
    engine::ComponentRegistry::Get().Register<RecordingPopup>("RecordingPopup");

}  // namespace fakes
