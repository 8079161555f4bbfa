// Scene switches: a button's LoadScene action asks for another scene file, the program applies
// it between frames (the old content unloaded with its hooks, the new file loaded into the same
// scene), and a broken file keeps the running scene and is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/scenefile/scene_switch.h"
#include "support/run_scene.h"
#include "platform/engine/ui/button.h"

namespace {

namespace fs = std::filesystem;
using engine::Debug;
using Lines = std::vector<std::string>;

std::string Scene(const std::string& logger, const std::string& target) {
    return R"({"objects": [{"name": ")" + logger + R"(", "components": [{"type": "HookLogger", "label": ")" + logger +
           R"(", "lastFrame": 100000}]}, {"name": "Go", "components": [{"type": "Button", "onClick": [{"action": "LoadScene", "scene": ")" +
           target + R"("}]}]}]})";
}

class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "a.json") << Scene("Old", "scenes/b.json");
        std::ofstream(root / "scenes" / "b.json") << Scene("New", "scenes/a.json");
        std::ofstream(root / "scenes" / "broken.json") << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";
        engine::SceneLoader::Load(scene, root / "scenes" / "a.json");
        scene.Frame(1.0 / 60.0);
        Debug::StartCapture();
    }
    void TearDown() override {
        Debug::StopCapture();
        fs::remove_all(root);
    }
    std::size_t Count(const std::string& prefix) const {
        return static_cast<std::size_t>(std::count_if(Debug::Captured().begin(), Debug::Captured().end(),
                                                      [&](const std::string& l) { return l.starts_with(prefix); }));
    }

    const fs::path root = fs::path(support::UniqueTempPath("sploof-scene-switch"));
    engine::Scene scene;
};

TEST_F(SceneSwitchTest, ALoadSceneActionSwitchesBetweenFramesAfterTheOldSceneIsUnloadedWithItsHooks) {
    scene.Find("Go")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(engine::SceneSwitch::pending());
    EXPECT_NE(scene.Find("Old"), nullptr);  // nothing happens inside the frame

    EXPECT_EQ(engine::SceneSwitch::ApplyPending(scene), "");
    EXPECT_EQ(Debug::Captured(), (Lines{"Old: OnDisable frame 1", "Old: OnDestroy frame 1", "New: Awake frame 1",
                                        "New: OnEnable frame 1", "Scene loaded: b.json"}));
    EXPECT_EQ(scene.Find("Old"), nullptr);
    ASSERT_NE(scene.Find("New"), nullptr);
    EXPECT_FALSE(engine::SceneSwitch::pending());
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(Count("New: Start frame 2"), 1u);
}

TEST_F(SceneSwitchTest, ABrokenSceneFileIsReportedAndTheRunningSceneGoesOn) {
    engine::SceneSwitch::Request(root / "scenes" / "broken.json");
    const std::string error = engine::SceneSwitch::ApplyPending(scene);
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
    EXPECT_NE(scene.Find("Old"), nullptr);
    EXPECT_EQ(Count("Old: OnDisable"), 0u);
    EXPECT_EQ(Count("Scene switch refused, the scene runs on: "), 1u);
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(Count("Old: Update frame 2"), 1u);
}

TEST_F(SceneSwitchTest, AnActionNamingAMissingSceneFileStopsTheLoad) {
    engine::Scene other;
    try {
        engine::SceneLoader::LoadText(other, Scene("X", "scenes/missing.json"), "x.json", root);
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("missing asset file"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/objects/1/components/0/onClick/0/scene"), std::string::npos) << e.what();
    }
}

}  // namespace
