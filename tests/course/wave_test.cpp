// WaveClimb in a small shaft: the main camera at height 0, the wave 6 below it (its trigger zone
// reaching up to the wave's height), a floating blob, two platforms (one marked to stay) and the
// splash. The game manager is the bare instance, so a catch ends a run as EndGame does.
#include "course/wave_climb.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {

using engine::Debug;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;  // the physics step of the scene
constexpr float kSpeed = 2.0f;

std::string PlatformObject(const std::string& name, float y, bool stay) {
    return R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(y) +
           R"(], "components": [{"type": "Platform", "doNotDestory": )" + (stay ? "true" : "false") +
           R"(}], "children": [{"name": "Solid", "tag": "Platform",
              "components": [{"type": "BoxCollider2D", "size": [2, 0.2]}]}]})";
}

const std::string kShaft = R"({"physics": {"gravity": [0, -9.81], "step": 0.02}, "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Wave", "position": [0, -6], "components": [
    {"type": "WaveClimb", "speed": 2, "splish": "Splash"},
    {"type": "BoxCollider2D", "isTrigger": true, "size": [12, 10], "offset": [0, -5]}]},
  {"name": "Splash", "active": false},
  {"name": "Blob", "tag": "Player", "position": [0, -1],
   "components": [{"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "radius": 0.3}]},
  )" + PlatformObject("Keep", -4, true) + ", " + PlatformObject("Drop", -4, false) + "]}";

class WaveTest : public ::testing::Test {
protected:
    WaveTest() {
        engine::PlayerPrefs::DeleteAll();
        Debug::StartCapture();
        engine::SceneLoader::LoadText(scene, kShaft, "shaft.json", ".");
        wave = scene.Find("Wave")->GetComponent<WaveClimb>();
        Frames(1);  // first frame: start position and distance below the camera taken
    }
    ~WaveTest() override {
        Debug::StopCapture();
        engine::PlayerPrefs::DeleteAll();
    }

    void Frames(int count, double frameTime = kFrame) {
        for (int i = 0; i < count; ++i) scene.Frame(frameTime);
    }
    float WaveY() const { return wave->transform().position().y; }
    void SetY(const std::string& object, float y) {
        engine::Transform& t = scene.Find(object)->transform();
        t.SetPosition({t.position().x, y, t.position().z});
    }
    /// Frames until the wave climbs; the count of them.
    int FramesUntilClimbing() {
        int frames = 0;
        for (; wave->CurrentSpeed() == 0.0f && frames < 600; ++frames) Frames(1);
        return frames;
    }
    /// StartWave, then the one-second glide back to the start: climbing from then on.
    void StartClimbing() {
        wave->StartWave();
        FramesUntilClimbing();
        ASSERT_EQ(wave->CurrentSpeed(), kSpeed);
    }

    engine::Scene scene;
    WaveClimb* wave = nullptr;
};

TEST_F(WaveTest, FirstFrameTakesTheStartAndTheGapBelowTheCamera) {
    EXPECT_EQ(wave->StartPosition(), Vector3(0, -6, 0));
    EXPECT_EQ(wave->YOffset(), 6.0f);
    EXPECT_EQ(wave->CurrentSpeed(), 0.0f);
}

TEST_F(WaveTest, ClimbsOnePhysicsStepOfSpeedPerFrameWhateverTheFrameTime) {
    StartClimbing();
    for (double frameTime : {1.0 / 60.0, 1.0 / 30.0}) {
        SCOPED_TRACE(frameTime);
        const float before = WaveY();
        Frames(30, frameTime);
        EXPECT_NEAR(WaveY() - before, 30 * kStep * kSpeed, 1e-4f);
    }
}

TEST_F(WaveTest, ACameraJumpPullsTheWaveUpToTheLargestGapPlusTwoStepsOfClimb) {
    struct Case {
        bool climbing;
        float expected;  // the wave's height after the camera jumps from 0 to 10
    };
    for (const Case c : {Case{false, 10.0f - 6.0f}, Case{true, 10.0f - 6.0f + 2 * kStep * kSpeed}}) {
        SCOPED_TRACE(c.climbing);
        SetY("Camera", 0.0f);
        SetY("Wave", -6.0f);
        if (c.climbing) StartClimbing();
        SetY("Wave", -6.0f);
        Frames(1);
        SetY("Camera", 10.0f);
        Frames(1);
        EXPECT_NEAR(WaveY(), c.expected, 1e-5f);
    }
}

TEST_F(WaveTest, TheBlobIsCaughtOnlyWhileTheWaveClimbs) {
    engine::SceneObject& blob = *scene.Find("Blob");
    auto* body = blob.GetComponent<engine::Rigidbody2D>();
    // Waiting (speed 0): the blob inside the wave is ignored.
    SetY("Blob", -7.0f);
    Frames(5);
    // Returning (speed still 0): it leaves and enters again, ignored again.
    wave->StartWave();
    SetY("Blob", 1.0f);
    Frames(3);
    SetY("Blob", -8.0f);
    Frames(3);
    EXPECT_FALSE(Debug::Contains("Game Count: 1"));
    EXPECT_FALSE(scene.Find("Splash")->activeSelf());
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);

    // Climbing: the blob above is reached; the splash is put there and shown, the run ends and
    // the blob freezes.
    SetY("Blob", -5.0f);
    FramesUntilClimbing();
    Frames(60);
    EXPECT_TRUE(Debug::Contains("Game Count: 1"));
    EXPECT_TRUE(Debug::Contains("PLaying game over audio."));
    EXPECT_TRUE(scene.Find("Splash")->activeSelf());
    EXPECT_EQ(scene.Find("Splash")->transform().position(), blob.transform().position());
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Static);
    EXPECT_NEAR(blob.transform().position().y, -5.0f, 1e-4f);
}

TEST_F(WaveTest, APlatformMarkedToStayPassesThroughTheOthersAreDestroyed) {
    engine::Ref<engine::SceneObject> keep = scene.Find("Keep");
    engine::Ref<engine::SceneObject> drop = scene.Find("Drop");
    StartClimbing();
    Frames(90);  // 3.6 units of climb: past both platforms
    ASSERT_GT(WaveY(), -3.0f);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(drop);
}

TEST_F(WaveTest, StartWaveGlidesToTheStartInOneSecondThenClimbs) {
    struct Case {
        const char* name;
        float camera;      // the camera's height
        float from;        // the wave's height when StartWave is called
        float glideStart;  // where the glide starts from
    };
    // Below the camera (the first run of a launch) it glides from where it is; above the camera
    // (parked after a game over) it is first put at height 8 itself, not 8 above the camera.
    for (const Case c : {Case{"below the camera", 0.0f, -3.0f, -3.0f}, Case{"above the camera", -1.0f, 11.0f, 8.0f}}) {
        SCOPED_TRACE(c.name);
        scene.Find("Splash")->SetActive(true);
        SetY("Camera", c.camera);
        SetY("Wave", c.from);
        wave->StartWave();  // the glide's first step runs inside the call
        EXPECT_FALSE(scene.Find("Splash")->activeSelf());
        EXPECT_NEAR(WaveY(), c.glideStart + (-6.0f - c.glideStart) / 60.0f, 1e-4f);
        Frames(29);
        EXPECT_NEAR(WaveY(), c.glideStart + (-6.0f - c.glideStart) * 0.5f, 1e-3f);
        EXPECT_EQ(wave->CurrentSpeed(), 0.0f);
        // The last call, one frame after the step that reaches the end, puts it on the start
        // and sets the speed.
        const int frames = 29 + FramesUntilClimbing();  // frames since StartWave
        EXPECT_GE(frames, 60);
        EXPECT_LE(frames, 61);
        EXPECT_FLOAT_EQ(WaveY(), -6.0f);
        Frames(10);
        EXPECT_NEAR(WaveY(), -6.0f + 10 * kStep * kSpeed, 1e-4f);
    }
}

TEST_F(WaveTest, StopWaveRisesToEightAboveTheCameraWhereverItGoes) {
    StartClimbing();
    wave->StopWave();
    EXPECT_EQ(wave->CurrentSpeed(), 0.0f);
    Frames(30);
    SetY("Camera", 3.0f);  // the target follows the camera during the rise
    Frames(32);
    EXPECT_FLOAT_EQ(WaveY(), 11.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(WaveY(), 11.0f);  // parked
}

}  // namespace
