// Loading a small scene from text for the effects' tests, with the reduced-motion setting off.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "effects/reduced_motion.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/storage/player_prefs.h"

namespace effects_test {

inline constexpr double kFrame = 1.0 / 60.0;

inline void Load(engine::Scene& scene, const std::string& objects) {
    engine::SceneLoader::LoadText(scene, R"({"objects": [)" + objects + "]}", "effects.json", ".");
}

inline void Frames(engine::Scene& scene, int count) {
    for (int i = 0; i < count; ++i) scene.Frame(kFrame);
}

/// Every test starts and ends with full motion and an empty store.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        engine::PlayerPrefs::DeleteAll();
        ReducedMotion::SetForThisRun(false);
    }
};

}  // namespace effects_test
