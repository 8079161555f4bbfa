#include "course/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/physics/collider2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/line_drawer.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/ui/text_label.h"
#include "run/game_manager.h"
#include "support/run_scene.h"

namespace {

using engine::Color;
using engine::Debug;

using PlatformTest = support::RunSceneTest;

int TimesLogged(const std::string& line) {
    return static_cast<int>(std::count(Debug::Captured().begin(), Debug::Captured().end(), line));
}

std::string ScoreLabel(support::RunScene& run) { return run.Get<engine::TextLabel>("Canvas/Score").text(); }

TEST_F(PlatformTest, TheFirstTouchScoresOnceAndTakesTheReachedColours) {
    support::RunScene run;
    run.Seconds(0.5);
    const engine::Gradient& landed = run.Get<engine::LineDrawer>("StartPlatform").colorGradient();
    EXPECT_EQ(landed.Evaluate(0.0f), Color(1, 0, 0, 1));
    EXPECT_EQ(landed.Evaluate(1.0f), Color(1, 1, 0, 1));
    EXPECT_EQ(run.Get<engine::LineDrawer>("Platform1").colorGradient().Evaluate(0.0f), Color(1));
    EXPECT_EQ(ScoreLabel(run), "1");

    // A hop: the blob leaves the start platform and lands on it again.
    run.Swipe({540, 1000}, {540, 1000 - 0.12f * 1080});
    run.Seconds(1.5);
    EXPECT_EQ(ScoreLabel(run), "1");
    EXPECT_FALSE(Debug::Contains("2"));

    // A full swipe reaches the next platform (from below), which scores; falling back on the
    // start platform scores nothing.
    run.Swipe({540, 1000}, {540, 1000 - 0.3f * 1080});
    run.Seconds(2.0);
    EXPECT_EQ(ScoreLabel(run), "2");
    EXPECT_EQ(run.Get<engine::LineDrawer>("Platform1").colorGradient().Evaluate(0.0f), Color(0, 1, 0, 1));
    EXPECT_EQ(TimesLogged("2"), 1);
    EXPECT_FALSE(Debug::Contains("3"));

    // The point scored before Play goes with the next StartGame; a reached platform stays reached.
    run.Get<SploofGame::GameManager>("GameManager").StartGame();
    run.Seconds(1.0);
    EXPECT_EQ(ScoreLabel(run), "0");
}

TEST_F(PlatformTest, OnlyTheBlobScores) {
    support::RunScene run;
    run.Seconds(0.5);
    engine::SceneObject& box = run.scene.CreateObject("Crate");
    box.transform().SetPosition({1.5f, 9.0f, 0});
    box.AddComponent<engine::Rigidbody2D>();
    box.AddComponent<engine::CircleCollider2D>();
    run.Seconds(1.0);
    EXPECT_NEAR(box.transform().position().y, 8.6f, 0.05f);  // at rest on Platform2
    EXPECT_EQ(ScoreLabel(run), "1");
    EXPECT_EQ(run.Get<engine::LineDrawer>("Platform2").colorGradient().Evaluate(0.0f), Color(1));
}

TEST_F(PlatformTest, TwoPlatformsTouchedInOneStepScoreTwoPoints) {
    // The blob falls onto the seam of two platforms side by side.
    constexpr const char* kSeam = R"({"objects": [
      {"name": "Blob", "tag": "Player", "position": [0, 1], "components": [
        {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25}]},
      {"name": "Left", "position": [-0.5, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "static"}, {"type": "Platform"}],
       "children": [{"name": "Solid", "tag": "Platform", "components": [{"type": "BoxCollider2D", "size": [1, 0.2]}]}]},
      {"name": "Right", "position": [0.5, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "static"}, {"type": "Platform"}],
       "children": [{"name": "Solid", "tag": "Platform", "components": [{"type": "BoxCollider2D", "size": [1, 0.2]}]}]},
      {"name": "Score", "components": [{"type": "TextLabel"}]},
      {"name": "GameManager", "components": [{"type": "GameManager", "scoreText": "Score"}]}]})";
    fakes::InstalledServices services;
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kSeam, "seam.json", support::kAssetDir);
    for (int i = 0; i < 90; ++i) scene.Frame(support::kFrameTime);
    EXPECT_EQ(scene.Find("Score")->GetComponent<engine::TextLabel>()->text(), "2");
    EXPECT_TRUE(Debug::Contains("Platform: no line; reached colours not shown"));
}

}  // namespace
