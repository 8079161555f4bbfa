#include "course/fling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/physics/collision2d.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/core/time.h"
#include "run/game_manager.h"
#include "platform/engine/render/line_drawer.h"
#include "support/run_scene.h"
#include "support/shipped_course.h"

namespace {

using engine::Debug;
using engine::Vector2;
using engine::Vector3;

constexpr float kWidth = engine::InputSystem::kDefaultScreenWidth;

// The blob alone in space, without gravity: only a fling moves it. windForce 10, maxForce 3.
constexpr const char* kFreeBlob = R"({"physics": {"gravity": [0, 0]}, "objects": [
  {"name": "Blob", "tag": "Player", "scale": 5, "components": [
    {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.05},
    {"type": "Fling", "windForce": 10, "maxForce": 3, "maxVelocity": [10, 0], "directionLine": "AimLine"}]},
  {"name": "AimLine"}]})";

// The blob in space beside a wall, with a bouncy collider, a burst emitter and the wall sound.
constexpr const char* kBlobAndWall = R"({"physics": {"gravity": [0, 0]}, "objects": [
  {"name": "Blob", "tag": "Player", "scale": 5, "components": [
    {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.05, "bounciness": 1, "friction": 0},
    {"type": "ParticleEmitter", "count": 4, "lifetime": 2},
    {"type": "Fling", "windForce": 500, "maxForce": 300, "maxVelocity": [100, 0],
     "_particleSystem": "Blob", "directionLine": "AimLine"}]},
  {"name": "AimLine"},
  {"name": "Wall", "tag": "Wall", "position": [2, 0],
   "components": [{"type": "BoxCollider2D", "size": [0.4, 10], "bounciness": 1, "friction": 0}]},
  {"name": "Audio", "components": [{"type": "SoundSource"},
    {"type": "AudioManager", "wallCollision": "sounds/wall_hit.wav"}]}]})";

// Records the blob's contacts with their game time.
class ContactProbe : public engine::Component {
public:
    struct Event {
        bool begin;
        std::string tag;
        float time;
    };
    void OnCollisionEnter2D(const engine::Collision2D& c) override { events.push_back({true, c.tag(), engine::Time::GameTime()}); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { events.push_back({false, c.tag(), engine::Time::GameTime()}); }
    std::vector<Event> events;
};

class FlingTest : public support::RunSceneTest {
protected:
    // A new scene in place of the one before.
    void Load(const char* text) {
        scene_.reset();
        scene_.emplace();
        audio_ = &engine::NullAudioOutput::Install(*scene_);
        input_ = &engine::InputSystem::Of(*scene_);
        engine::SceneLoader::LoadText(*scene_, text, "fling.json", support::kAssetDir);
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene_->Frame(support::kFrameTime);
    }
    engine::SceneObject& Blob() { return *scene_->Find("Blob"); }
    Fling& fling() { return *Blob().GetComponent<Fling>(); }
    engine::Rigidbody2D& body() { return *Blob().GetComponent<engine::Rigidbody2D>(); }
    Vector3 LineScale() { return scene_->Find("AimLine")->transform().localScale(); }
    Vector3 BlobScale() { return Blob().transform().localScale(); }

    // Down at `from`, one frame later at `to`, one frame later up there; then two frames for the
    // physics step that takes the force. `from` and `to` are in screen widths.
    void Release(Vector2 from, Vector2 to) {
        input_->PointerDown(0, from * kWidth);
        Frames(1);
        input_->PointerMove(0, to * kWidth);
        Frames(1);
        input_->PointerUp(0, to * kWidth);
        Frames(3);
    }

    fakes::InstalledServices services_;
    std::optional<engine::Scene> scene_;
    engine::NullAudioOutput* audio_ = nullptr;
    engine::InputSystem* input_ = nullptr;
};

TEST_F(FlingTest, AReleasePushesOppositeToTheSwipeWithEachAxisClamped) {
    struct Case {
        Vector2 swipe;  // screen widths
        Vector2 force;
    };
    const Case cases[] = {
        {{-0.5f, -0.2f}, {3, 2}},   // (5, 2) turns towards the diagonal
        {{0.0f, -0.3f}, {0, 3}},    // straight up, 0.3 x windForce, at the bound
        {{0.2f, 0.1f}, {-2, -1}},   // within the bounds
        {{0.9f, -0.9f}, {-3, 3}},
        {{0.03f, 0.0f}, {0, 0}},    // too short at release
        {{0.0f, 0.0f}, {0, 0}},     // a tap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swipe.x << ", " << c.swipe.y);
        Load(kFreeBlob);
        fling().StartGame();
        Release({0.5f, 1.0f}, Vector2(0.5f, 1.0f) + c.swipe);
        // A force acts over one physics step of 0.02 s on the blob's 1 kg.
        const Vector2 velocity = body().velocity();
        EXPECT_NEAR(velocity.x, c.force.x * 0.02f, 1e-4f);
        EXPECT_NEAR(velocity.y, c.force.y * 0.02f, 1e-4f);
        Frames(5);
        EXPECT_NEAR(glm::length(body().velocity()), glm::length(c.force) * 0.02f, 1e-4f);  // once only
    }
}

TEST_F(FlingTest, ADragShowsTheAimAboveATenthOfTheScreenWidth) {
    const Vector2 start{0.0f, 960.0f};
    struct Case {
        Vector2 drag;  // pixels
        bool aims;
        float degrees;
    };
    // 108 / 1080 is the float nearest 0.1, which is above the double 0.1; 107 pixels is below.
    ASSERT_EQ(glm::length(Vector2(108.0f / kWidth, 0.0f)), 0.1f);
    ASSERT_GT(static_cast<double>(0.1f), 0.1);
    const Case cases[] = {
        {{0, -0.3f * kWidth}, true, 0},
        {{-0.3f * kWidth, 0}, true, 270},
        {{0.3f * kWidth, 0.3f * kWidth}, true, 135},
        {{108, 0}, true, 90},
        {{107, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
        Load(kFreeBlob);
        fling().StartGame();
        Frames(1);  // no finger: the line hidden, the blob at rest scale
        input_->PointerDown(0, start);
        Frames(1);
        input_->PointerMove(0, start + c.drag);
        Frames(1);
        const float length = glm::length(c.drag / kWidth);
        if (c.aims) {
            EXPECT_NEAR(LineScale().x, 1.0f, 1e-6f);
            EXPECT_NEAR(LineScale().y, length, 1e-6f);
            EXPECT_NEAR(LineScale().z, 1.0f, 1e-6f);
            EXPECT_NEAR(std::remainder(body().rotation() - c.degrees, 360.0f), 0.0f, 1e-3f);
            EXPECT_NEAR(BlobScale().y, 5.0f / (0.25f * length + 1.0f), 1e-5f);
            EXPECT_EQ(BlobScale().x, 5.0f);
        } else {
            EXPECT_EQ(LineScale(), Vector3(0.0f));
            EXPECT_EQ(BlobScale(), Vector3(5.0f));
        }
    }
}

TEST_F(FlingTest, StraightDownByAThirdOfTheWidthAimsStraightUp) {
    Load(kFreeBlob);
    fling().StartGame();
    input_->PointerDown(0, {540, 1200});
    Frames(1);
    input_->PointerMove(0, {540, 1200 - 0.3f * kWidth});
    Frames(1);
    EXPECT_NEAR(std::remainder(body().rotation(), 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(LineScale().y, 0.3f, 1e-5f);
    EXPECT_NEAR(BlobScale().y, 5.0f / 1.075f, 1e-5f);
    input_->PointerUp(0, {540, 1200 - 0.3f * kWidth});
    Frames(3);
    EXPECT_NEAR(body().velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body().velocity().y, 3.0f * 0.02f, 1e-4f);  // 0.3 x windForce 10, at maxForce 3
    EXPECT_EQ(LineScale(), Vector3(0.0f));
}

TEST_F(FlingTest, AShortReleaseLeavesTheLineForThatFrameAndPushesNothing) {
    Load(kFreeBlob);
    fling().StartGame();
    input_->PointerDown(0, {0, 960});
    Frames(1);
    input_->PointerMove(0, {200, 960});
    Frames(1);
    const Vector3 aimed = LineScale();
    ASSERT_NEAR(aimed.y, 200.0f / kWidth, 1e-5f);
    input_->PointerMove(0, {54, 960});  // 0.05 of the width
    Frames(1);
    EXPECT_EQ(LineScale(), aimed);  // no aim below 0.1: the line keeps its scale
    input_->PointerUp(0, {54, 960});
    Frames(1);
    EXPECT_EQ(LineScale(), aimed);
    Frames(1);
    EXPECT_EQ(LineScale(), Vector3(0.0f));
    EXPECT_EQ(BlobScale(), Vector3(5.0f));
    EXPECT_EQ(body().velocity(), Vector2(0.0f));
}

TEST_F(FlingTest, WithoutAPlatformNothingAimsAndNothingPushes) {
    Load(kFreeBlob);  // never stood on a platform, no StartGame
    Blob().transform().SetLocalScale({2, 3, 4});
    Release({0.5f, 1.0f}, {0.5f, 0.5f});
    EXPECT_EQ(LineScale(), Vector3(0.0f));
    EXPECT_EQ(BlobScale(), Vector3(5.0f));
    EXPECT_EQ(body().velocity(), Vector2(0.0f));
}

TEST_F(FlingTest, OnlyTheFirstTouchCounts) {
    Load(kFreeBlob);
    fling().StartGame();
    input_->PointerDown(0, {540, 960});
    Frames(1);
    input_->PointerDown(1, {100, 1500});
    Frames(1);
    input_->PointerMove(1, {900, 200});
    Frames(1);
    input_->PointerUp(1, {900, 200});
    Frames(3);
    EXPECT_EQ(body().velocity(), Vector2(0.0f));
    EXPECT_EQ(BlobScale(), Vector3(5.0f));
}

TEST_F(FlingTest, TheSpeedLimitAllButStopsTheBlob) {
    Load(kFreeBlob);
    body().SetVelocity({0, 50});
    Frames(1);
    EXPECT_TRUE(Debug::Contains("MAX velocity = (0.00, 50.00)"));
    EXPECT_NEAR(body().velocity().y, 50.0f * 0.99f * static_cast<float>(support::kFrameTime), 1e-4f);
    Debug::StartCapture();
    Frames(1);
    EXPECT_TRUE(Debug::Captured().empty());  // below the limit now
}

TEST_F(FlingTest, LeavingAWallCountsAHitWithABurstAndASound) {
    Load(kBlobAndWall);
    auto& probe = Blob().AddComponent<ContactProbe>();
    auto& particles = *Blob().GetComponent<engine::ParticleEmitter>();
    fling().StartGame();
    Release({0.5f, 1.0f}, {0.0f, 1.0f});  // force (250, 0): 5 m/s towards the wall
    for (int i = 0; i < 120 && probe.events.empty(); ++i) Frames(1);
    ASSERT_FALSE(probe.events.empty());
    EXPECT_TRUE(probe.events.front().begin);
    EXPECT_EQ(particles.aliveCount(), 4);  // touching: one burst only
    EXPECT_FALSE(Debug::Contains("PLaying wall collision audio."));

    for (int i = 0; i < 60 && probe.events.size() < 2; ++i) Frames(1);
    ASSERT_EQ(probe.events.size(), 2u);
    EXPECT_FALSE(probe.events.back().begin);
    EXPECT_EQ(particles.aliveCount(), 8);
    EXPECT_EQ(std::count(Debug::Captured().begin(), Debug::Captured().end(), "PLaying wall collision audio."), 1);
    ASSERT_EQ(audio_->Played().size(), 1u);
    EXPECT_EQ(audio_->Played().front().clip, "wall_hit.wav");

    // The hit went to the game manager in place (a bare one here): its next record holds it.
    SploofGame::GameManager::Instance().EndGame();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sploof.wallCollisions"), 1);
}

TEST_F(FlingTest, FreezingTheBlobAtAWallCountsNoHit) {
    Load(kBlobAndWall);
    auto& probe = Blob().AddComponent<ContactProbe>();
    fling().StartGame();
    Release({0.5f, 1.0f}, {0.0f, 1.0f});
    for (int i = 0; i < 120 && probe.events.empty(); ++i) Frames(1);
    ASSERT_FALSE(probe.events.empty());

    body().SetBodyType(engine::RigidbodyType2D::Static);  // as the wave does when it catches the blob
    Frames(2);
    ASSERT_EQ(probe.events.size(), 2u);
    EXPECT_FALSE(probe.events.back().begin);
    EXPECT_FALSE(Debug::Contains("PLaying wall collision audio."));
    EXPECT_TRUE(audio_->Played().empty());
    SploofGame::GameManager::Instance().EndGame();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sploof.wallCollisions"), 0);
}

using FlingOnTheCourse = support::RunSceneTest;

TEST_F(FlingOnTheCourse, AScriptedSwipeFlingsTheBlobAndTheGraceEndsTheAim) {
    support::RunScene run;
    auto& probe = run.Object("Blob").AddComponent<ContactProbe>();
    run.Seconds(0.5);  // settled on the start platform
    const float restY = run.Object("Blob").transform().position().y;

    run.Swipe({540, 1000}, {540, 1000 - 0.3f * kWidth});
    const std::size_t released = probe.events.size();
    // Right away the finger goes down again and drags, then holds still.
    run.input().PointerDown(0, {540, 1000});
    run.Frames(1);
    run.input().PointerMove(0, {540, 700});
    auto exitTime = [&]() -> float {
        for (std::size_t e = released; e < probe.events.size(); ++e) {
            if (!probe.events[e].begin && probe.events[e].tag == "Platform") return probe.events[e].time;
        }
        return -1.0f;
    };
    auto aiming = [&] { return run.Object("AimLine").transform().localScale().y > 0.0f; };
    run.Frames(1);
    ASSERT_GE(exitTime(), 0.0f);
    EXPECT_TRUE(aiming());  // within the grace
    EXPECT_GT(run.Object("Blob").transform().position().y, restY);

    while (engine::Time::GameTime() < exitTime() + 0.05f + 2 * support::kFrameTime) run.Frames(1);
    ASSERT_EQ(probe.events.size(), released + 1);  // no platform touched since
    EXPECT_FALSE(aiming());
    EXPECT_EQ(run.Object("Blob").transform().localScale(), Vector3(5.0f));

    // A release in flight pushes nothing: the blob rises ever slower.
    const float before = run.Get<engine::Rigidbody2D>("Blob").velocity().y;
    ASSERT_GT(before, 0.0f);
    run.input().PointerUp(0, {540, 700});
    run.Frames(3);
    EXPECT_LT(run.Get<engine::Rigidbody2D>("Blob").velocity().y, before);
    EXPECT_GT(run.Get<engine::Rigidbody2D>("Blob").velocity().y, before - 1.0f);  // gravity alone for 0.05 s
}

// The aim line on Classic: while a finger drags, the line's far end lies where the force the
// release will add points, at a length that grows with that force, after the clamp: pulls past
// the clamp bend and stop growing, and the line takes the full-power colour.
class AimLineTest : public support::RunSceneTest {};

TEST_F(AimLineTest, TheLinesEndLiesAlongTheClampedForceOfTheRelease) {
    struct Case {
        Vector2 pull;  // pixels of the 540-pixel-wide view, from the finger's start
        bool fullPower;
    };
    const Case cases[] = {
        {{212.1f, -212.1f}, false},  // 300 px diagonally: 0.39 widths each way, within the clamp
        {{150.0f, -260.0f}, true},   // 300 px, steeper: the vertical part clamps, the line bends
        {{0.0f, -300.0f}, true},     // straight: no longer than a 232-pixel pull
        {{0.0f, -120.0f}, false},
    };
    constexpr float kWindForce = 1300.0f, kMaxForce = 560.0f, kLineScale = 5.0f, kLineEnd = 1.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pull.x << ", " << c.pull.y);
        engine::PlayerPrefs::DeleteAll();
        support::ShippedCourse course;
        course.Seconds(1.0);  // the blob stands on the start platform
        const float toView = support::ShippedCourse::kViewWidth / 540.0f;
        const Vector2 from{540, 1100};
        course.input().PointerDown(0, from);
        course.Frames(1);
        course.input().PointerMove(0, from + c.pull * toView);
        course.Frames(1);

        const Vector2 swipe = c.pull / 540.0f;
        const Vector2 force = glm::clamp(-swipe * kWindForce, Vector2(-kMaxForce), Vector2(kMaxForce));
        const auto& line = course.Get<engine::LineDrawer>("Blob/Aim");
        const Vector3 end = line.transform().TransformPoint(line.GetPosition(line.positionCount() - 1));
        const Vector2 fromBlob = Vector2(end - course.Object("Blob").transform().position());
        const Vector2 expected = force / kWindForce * kLineScale * kLineEnd;
        EXPECT_NEAR(fromBlob.x, expected.x, 1e-3f);
        EXPECT_NEAR(fromBlob.y, expected.y, 1e-3f);
        EXPECT_EQ(line.color() != engine::Color(1.0f), c.fullPower);
    }
}

}  // namespace
