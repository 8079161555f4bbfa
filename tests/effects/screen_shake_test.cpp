// The trauma-driven shake, driven through real frames of a scene loaded from text.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/screen_shake.h"
#include "effects_scene.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/scenefile/scene_error.h"

namespace {
using effects_test::Frames;
using effects_test::Load;

class ScreenShakeTest : public effects_test::EffectsTest {
protected:
    void LoadShake(const std::string& fields = "") {
        Load(scene, R"({"name": "Holder", "position": [3, 4, -10], "children": [
                         {"name": "Camera", "components": [{"type": "ScreenShake")" + fields + "}]}]}");
        shake = scene.FindObjectOfType<ScreenShake>();
        camera = &shake->transform();
    }
    float Offset() const { return glm::length(camera->localPosition()); }
    float Turn() const { return glm::angle(camera->localRotation()); }

    engine::Scene scene;
    ScreenShake* shake = nullptr;
    engine::Transform* camera = nullptr;
};

TEST_F(ScreenShakeTest, ZeroTraumaHoldsTheObjectAtItsParentsOriginExactly) {
    LoadShake();
    camera->SetLocalPosition({0.5f, -0.5f, 0.2f});
    camera->SetLocalRotation(engine::EulerDegrees({10, 20, 30}));
    for (int i = 0; i < 30; ++i) {
        Frames(scene, 1);
        EXPECT_EQ(camera->localPosition(), engine::Vector3(0.0f));
        EXPECT_EQ(camera->localRotation(), engine::kIdentityRotation);
        EXPECT_EQ(camera->position(), engine::Vector3(3, 4, -10));
    }
}

TEST_F(ScreenShakeTest, StressAddsClampedTraumaThatDrainsAtTheRecoverySpeed) {
    LoadShake();
    shake->InduceStress(0.7f);
    shake->InduceStress(0.7f);
    EXPECT_EQ(shake->Trauma(), 1.0f);
    shake->InduceStress(-5.0f);
    EXPECT_EQ(shake->Trauma(), 0.0f);

    shake->InduceStress(1.0f);
    Frames(scene, 1);
    EXPECT_GT(Offset(), 0.0f);  // shaken at once
    Frames(scene, 59);          // one second of frames in all
    EXPECT_NEAR(shake->Trauma(), 0.0f, 1e-5f);
    Frames(scene, 2);
    EXPECT_EQ(shake->Trauma(), 0.0f);
    EXPECT_EQ(Offset(), 0.0f);
}

TEST_F(ScreenShakeTest, StrengthIsTraumaToTheExponentAndExponentZeroShakesForEver) {
    // The same seed gives the same noise, so the offsets compare as strengths.
    auto offsetAt = [](const std::string& exponent, float trauma) {
        engine::Scene scene;
        engine::Random::InitState(7);
        Load(scene, R"({"name": "Camera", "components": [{"type": "ScreenShake", "recoverySpeed": 0,
                         "maximumTranslationShake": [1, 1, 0], "traumaExponent": )" + exponent + "}]}");
        auto* shake = scene.FindObjectOfType<ScreenShake>();
        shake->InduceStress(trauma);
        Frames(scene, 10);
        return glm::length(shake->transform().localPosition());
    };
    const float full = offsetAt("1", 1.0f);
    ASSERT_GT(full, 0.0f);
    EXPECT_NEAR(offsetAt("1", 0.5f), 0.5f * full, 1e-5f);
    EXPECT_NEAR(offsetAt("2", 0.5f), 0.25f * full, 1e-5f);
    EXPECT_NEAR(offsetAt("0", 0.0f), full, 1e-5f);  // 0 to the power 0 is 1

    LoadShake(R"(, "traumaExponent": 0)");
    float moved = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Frames(scene, 1);
        moved = std::max(moved, Offset());
        EXPECT_LE(std::abs(camera->localPosition().x), 1.0f + 1e-4f);
    }
    EXPECT_EQ(shake->Trauma(), 0.0f);
    EXPECT_GT(moved, 0.1f);
    EXPECT_GT(Turn(), 0.0f);
}

TEST_F(ScreenShakeTest, InstanceIsTheOneCreatedLastAndNothingCreatesOne) {
    EXPECT_EQ(ScreenShake::Instance(), nullptr);
    EXPECT_EQ(ScreenShake::Instance(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<ScreenShake>(), nullptr);

    Load(scene, R"({"name": "First", "components": [{"type": "ScreenShake"}]},
                   {"name": "Second", "components": [{"type": "ScreenShake"}]})");
    ASSERT_NE(ScreenShake::Instance(), nullptr);
    EXPECT_EQ(ScreenShake::Instance()->sceneObject()->name(), "Second");
}

TEST_F(ScreenShakeTest, ReducedMotionHoldsTheObjectStillWhileTraumaDrains) {
    LoadShake();
    engine::PlayerPrefs::SetInt(ReducedMotion::kPreferencesKey, 1);
    shake->InduceStress(1.0f);
    Frames(scene, 30);
    EXPECT_EQ(Offset(), 0.0f);
    EXPECT_EQ(camera->localRotation(), engine::kIdentityRotation);
    EXPECT_NEAR(shake->Trauma(), 0.5f, 1e-4f);

    engine::PlayerPrefs::SetInt(ReducedMotion::kPreferencesKey, 0);
    Frames(scene, 1);
    EXPECT_GT(Offset(), 0.0f);
}

TEST_F(ScreenShakeTest, ATriggerBoundInTheSceneFileInducesStressWhenThePlayerEnters) {
    Load(scene, R"({"name": "Camera", "components": [{"type": "ScreenShake"}]},
                   {"name": "Zone", "components": [
                     {"type": "Rigidbody2D", "bodyType": "kinematic"},
                     {"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]},
                     {"type": "TriggerEvent2D", "otherTag": "Player", "onTriggerEnter": [
                       {"target": "Camera", "method": "InduceStress", "argument": 0.4}]}]},
                   {"name": "Rock", "position": [0.6, 3], "components": [
                     {"type": "Rigidbody2D", "bodyType": "dynamic"}, {"type": "CircleCollider2D", "radius": 0.2}]},
                   {"name": "Ball", "tag": "Player", "position": [-0.6, 3], "components": [
                     {"type": "Rigidbody2D", "bodyType": "dynamic"}, {"type": "CircleCollider2D", "radius": 0.2}]})");
    auto* shake = scene.FindObjectOfType<ScreenShake>();
    shake->SetEnabled(false);  // keep the trauma where the trigger leaves it
    float most = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Frames(scene, 1);
        most = std::max(most, shake->Trauma());
    }
    EXPECT_FLOAT_EQ(most, 0.4f);  // the ball once; the untagged rock not at all
}

TEST(SceneMethods, AListenerArgumentMustMatchTheMethod) {
    engine::Scene scene;
    EXPECT_THROW(Load(scene, R"({"name": "Camera", "components": [{"type": "ScreenShake"}]},
                                {"name": "Zone", "components": [{"type": "TriggerEvent2D", "onTriggerEnter": [
                                  {"target": "Camera", "method": "InduceStress"}]}]})"),
                 engine::SceneError);
}

}  // namespace
