// Camera followers and zoom, driven through real frames of a scene loaded from text.
#include <gtest/gtest.h>

#include "effects/camera_zoom.h"
#include "platform/engine/core/interpolation.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void Load(engine::Scene& scene, const std::string& objects) {
    engine::SceneLoader::LoadText(scene, R"({"objects": [)" + objects + "]}", "effects.json", ".");
}

TEST(SlerpVector, TurnsTheDirectionAndInterpolatesTheLength) {
    ExpectNear(engine::SlerpVector({0, 0, -10}, {10, 0, -10}, 0.5f), {4.619f, 0.0f, -11.152f});
    ExpectNear(engine::SlerpVector({0, 0, -10}, {10, 0, -10}, 2.0f), {10, 0, -10});  // t is clamped
    // Opposite directions: some perpendicular turn, the length still halfway.
    EXPECT_NEAR(glm::length(engine::SlerpVector({1, 0, 0}, {-2, 0, 0}, 0.5f)), 1.5f, 1e-4f);
}

TEST(CameraFollowSlerp, FollowsBySphericalInterpolationFromTheOrigin) {
    engine::Scene scene;
    // f = frame time x smoothFactor = 0.5 per frame.
    Load(scene, R"({"name": "Target", "position": [0, 0, 0]},
                   {"name": "Camera", "position": [0, 0, -10],
                    "components": [{"type": "CameraFollowSlerp", "followTransform": "Target", "smoothFactor": 30}]})");
    scene.Frame(kFrame);  // first frame: the offset (0, 0, -10) is taken
    scene.Find("Target")->transform().SetPosition({10, 0, 0});
    scene.Frame(kFrame);
    ExpectNear(scene.Find("Camera")->transform().position(), {4.619f, 0.0f, -11.152f});
}

TEST(CameraFollowSlerp, ZeroFactorHoldsStillAndLockedAxisStillMoves) {
    engine::Scene scene;
    Load(scene, R"({"name": "Target", "position": [0, 0, 0]},
                   {"name": "Still", "position": [0, 0, -10],
                    "components": [{"type": "CameraFollowSlerp", "followTransform": "Target", "smoothFactor": 0}]},
                   {"name": "Locked", "position": [0, 0, -10],
                    "components": [{"type": "CameraFollowSlerp", "followTransform": "Target", "smoothFactor": 30, "lockZ": true}]})");
    scene.Frame(kFrame);
    scene.Find("Target")->transform().SetPosition({10, 5, 0});
    scene.Frame(kFrame);
    ExpectNear(scene.Find("Still")->transform().position(), {0, 0, -10});
    EXPECT_NE(scene.Find("Locked")->transform().position().z, -10.0f);  // spherical about the origin
}

TEST(SmoothFollowTarget, SettlesOnTheGoalWithoutOvershoot) {
    engine::Scene scene;
    Load(scene, R"({"name": "Target", "position": [0, 0, 0]},
                   {"name": "Follower", "position": [0, 0, -10],
                    "components": [{"type": "SmoothFollowTarget", "target": "Target", "smoothTime": 0.3}]})");
    scene.Frame(kFrame);
    scene.Find("Target")->transform().SetPosition({4, 0, 0});
    float previous = 0.0f;
    for (int i = 0; i < 240; ++i) {
        scene.Frame(kFrame);
        const float x = scene.Find("Follower")->transform().position().x;
        EXPECT_LE(x, 4.0f + 1e-5f);
        EXPECT_GE(x, previous - 1e-6f);
        previous = x;
    }
    EXPECT_NEAR(previous, 4.0f, 1e-3f);
}

TEST(CameraZoom, BothFlagsInOneFrameStartOnlyTheZoomIn) {
    engine::Scene scene;
    Load(scene, R"({"name": "In", "position": [0, 0, -4], "rotation": [0, 0, 30]},
                   {"name": "Out", "position": [0, 0, -20]},
                   {"name": "Camera", "position": [0, 0, -20],
                    "components": [{"type": "CameraZoom", "zoomInAnchor": "In", "zoomOutAnchor": "Out",
                                    "animationCurve": "linear", "duration": 0.5, "zoomIn": true, "zoomOut": true}]})");
    auto* zoom = scene.FindObjectOfType<CameraZoom>();
    for (int i = 0; i < 40; ++i) scene.Frame(kFrame);
    const engine::Transform& camera = scene.Find("Camera")->transform();
    ExpectNear(camera.position(), {0, 0, -4});
    EXPECT_NEAR(camera.eulerAngles().z, 30.0f, 1e-2f);
    EXPECT_EQ(scene.tasks().liveCount(), 0u);

    zoom->SetZoomOut(true);  // a later zoom-out goes back along the same curve
    for (int i = 0; i < 40; ++i) scene.Frame(kFrame);
    ExpectNear(camera.position(), {0, 0, -20});
}
}  // namespace
