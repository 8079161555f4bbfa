// The effects in every shipped scene, loaded from the shipped files and run through real
// frames: each course has the shaken camera under its holder, the drifting background, the
// wave's shaped and rolling surface and the trigger that shakes the camera; on the title the
// game's name jumps and spins two seconds after start and the background drifts; with reduced
// motion none of it moves but the wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/color_changer.h"
#include "effects/jump_spin_animation.h"
#include "effects/reduced_motion.h"
#include "effects/screen_shake.h"
#include "effects/wave_gen.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/physics/trigger_event2d.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/clip_animation.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/mesh_holder.h"
#include "platform/engine/render/scene_drawer.h"
#include "platform/engine/ui/rect_transform.h"
#include "support/run_scene.h"

namespace {

class EffectsSceneTest : public support::RunSceneTest {
protected:
    void TearDown() override {
        ReducedMotion::SetForThisRun(false);
        support::RunSceneTest::TearDown();
    }
    static std::string Scene(const std::string& name) { return support::kAssetDir + "/scenes/" + name; }
};

class ShippedEffectsTest : public EffectsSceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedEffectsTest, TheCourseShakesItsCameraDriftsItsBackgroundAndRollsItsWave) {
    support::RunScene run(Scene(GetParam()));
    engine::SceneObject& camera = run.Object("Camera Holder/Main Camera");
    EXPECT_NE(camera.GetComponent<ScreenShake>(), nullptr);
    EXPECT_NE(camera.GetComponent<ColorChanger>(), nullptr);
    EXPECT_NE(run.Object("Wave").GetComponent<engine::TriggerEvent2D>(), nullptr);
    engine::SceneObject& surface = run.Object("Wave/Surface");
    EXPECT_NE(surface.GetComponent<WaveGen>(), nullptr);
    EXPECT_NE(surface.GetComponent<engine::ClipAnimation>(), nullptr);
    const engine::Mesh& mesh = run.Get<engine::MeshHolder>("Wave/Surface").mesh();
    EXPECT_GE(mesh.vertices().size(), 200u);  // enough to look like a wave across the shaft

    const engine::Color first = engine::Camera::main()->backgroundColor();
    const engine::Vector3 surfaceAt = surface.transform().localPosition();
    run.Seconds(1.0);
    EXPECT_NE(engine::Camera::main()->backgroundColor(), first);
    EXPECT_NE(surface.transform().localPosition(), surfaceAt);
    EXPECT_EQ(camera.transform().localPosition(), engine::Vector3(0.0f));  // no trauma, no shake
    ScreenShake::Instance()->InduceStress(1.0f);
    run.Frames(1);
    EXPECT_NE(camera.transform().localPosition(), engine::Vector3(0.0f));
}

TEST_P(ShippedEffectsTest, ReducedMotionKeepsTheFirstColourAndTheCameraStillButTheWaveRolls) {
    ReducedMotion::SetForThisRun(true);
    support::RunScene run(Scene(GetParam()));
    engine::SceneObject& camera = run.Object("Camera Holder/Main Camera");
    engine::SceneObject& surface = run.Object("Wave/Surface");
    const engine::Color first = engine::Camera::main()->backgroundColor();
    const engine::Vector3 surfaceAt = surface.transform().localPosition();
    ScreenShake::Instance()->InduceStress(1.0f);
    for (int i = 0; i < 60; ++i) {
        run.Frames(1);
        ASSERT_EQ(engine::Camera::main()->backgroundColor(), first);
        ASSERT_EQ(camera.transform().localPosition(), engine::Vector3(0.0f));
    }
    EXPECT_NE(surface.transform().localPosition(), surfaceAt);
}

INSTANTIATE_TEST_SUITE_P(Courses, ShippedEffectsTest, ::testing::Values("game.json", "calm.json", "rush.json"));

class TitleEffectsTest : public EffectsSceneTest {
protected:
    /// How wide the name looks from the front, 1 when unturned and unscaled.
    static float Width(const engine::RectTransform& name) { return std::abs(name.LocalToCanvas()[0][0]); }
};

TEST_F(TitleEffectsTest, TheNameJumpsAndSpinsTwoSecondsAfterStartAndTheBackgroundDrifts) {
    support::RunScene run(Scene("title.json"));
    auto& name = run.Get<engine::RectTransform>("Canvas/Title");
    ASSERT_NE(name.sceneObject()->GetComponent<JumpSpinAnimation>(), nullptr);
    const engine::Vector2 at = name.anchoredPosition();
    const engine::Color first = engine::Camera::main()->backgroundColor();
    run.Seconds(1.9);
    EXPECT_EQ(name.anchoredPosition(), at);
    EXPECT_NE(engine::Camera::main()->backgroundColor(), first);
    float highest = at.y, narrowest = Width(name), drawnNarrowest = 1.0f, drawnMirrored = 1.0f;
    engine::DrawList frame;
    for (int i = 0; i < 120; ++i) {
        run.Frames(1);
        highest = std::max(highest, name.anchoredPosition().y);
        narrowest = std::min(narrowest, Width(name));
        engine::DrawScene(run.scene, {540.0f, 960.0f}, frame);
        for (const engine::TextRun& text : frame.texts()) {
            if (text.text != "Sploof") continue;
            drawnNarrowest = std::min(drawnNarrowest, std::abs(text.widthScale));
            drawnMirrored = std::min(drawnMirrored, text.widthScale);
        }
    }
    EXPECT_LT(drawnNarrowest, 0.2f);  // the line is drawn narrowed,
    EXPECT_LT(drawnMirrored, -0.8f);  // and mirrored when seen from behind
    EXPECT_GT(highest, at.y + 20.0f);
    EXPECT_LT(narrowest, 0.2f);  // edge on, halfway round
    EXPECT_EQ(name.anchoredPosition(), at);
    EXPECT_FLOAT_EQ(Width(name), 1.0f);
}

TEST_F(TitleEffectsTest, ReducedMotionLeavesTheNameAndTheBackgroundAsTheyAre) {
    ReducedMotion::SetForThisRun(true);
    support::RunScene run(Scene("title.json"));
    auto& name = run.Get<engine::RectTransform>("Canvas/Title");
    const engine::Vector2 at = name.anchoredPosition();
    const engine::Color first = engine::Camera::main()->backgroundColor();
    for (int i = 0; i < 240; ++i) {
        run.Frames(1);
        ASSERT_EQ(name.anchoredPosition(), at);
        ASSERT_EQ(Width(name), 1.0f);
        ASSERT_EQ(engine::Camera::main()->backgroundColor(), first);
    }
}

}  // namespace
