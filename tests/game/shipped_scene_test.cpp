// The shipped scene, assets/scenes/game.json, played headless from start to the second run:
// fixed frame time 1/60, seed 1, touches fed as a player's finger would give them, buttons
// pressed through the UI input system, sounds on the null output, the store in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "course/platform_spawner.h"
#include "course/wave_climb.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/physics/rigidbody2d.h"
#include "platform/engine/ui/text_label.h"
#include "platform/engine/core/time.h"
#include "platform/engine/ui/ui_input_system.h"
#include "run/game_manager.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using engine::Vector2;
using engine::Vector3;
using Lines = std::vector<std::string>;

const std::string kGameScene = support::kAssetDir + "/scenes/game.json";
// Designer values of the shipped scene that the story below relies on.
constexpr float kStartHeight = -6.0f;
constexpr float kYDistance = 3.0f;
constexpr float kTimeWait = 1.4f;
constexpr float kWaveStart = -11.0f;
const Vector3 kBlobStart{0, -5.32f, 0};
const Vector2 kPopupHidden{0, 1900};
const Vector2 kPopupShown{0, 120};

class ShippedSceneTest : public support::RunSceneTest {
protected:
    void SetUp() override {
        support::RunSceneTest::SetUp();
        engine::Random::InitState(1);
        run.emplace(kGameScene);
        run->scene.AddSystem<engine::UiInputSystem>();
        spawner = run->scene.FindObjectOfType<PlatformSpawner>();
        wave = run->scene.FindObjectOfType<WaveClimb>();
        manager = run->scene.FindObjectOfType<SploofGame::GameManager>();
    }

    /// One frame; a platform spawned in it is noted with the physics clock.
    void Frame() {
        const std::size_t before = spawner->InstantiatedPlatforms().size();
        run->Frames(1);
        const std::size_t after = spawner->InstantiatedPlatforms().size();
        if (after < before) spawnedAt.clear();
        if (after > before) spawnedAt.push_back(engine::Time::FixedTime());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    /// Runs frames until `done` holds (at most `seconds`); the seconds it took.
    template <typename Done>
    double Until(Done done, double seconds) {
        const float from = engine::Time::GameTime();
        for (int i = 0; !done() && i < static_cast<int>(seconds * 60); ++i) Frame();
        EXPECT_TRUE(done()) << "not within " << seconds << " s";
        return engine::Time::GameTime() - from;
    }

    Vector2 Popup() { return run->Get<engine::RectTransform>("Canvas/PopUp").anchoredPosition(); }
    /// A tap in the middle of the Play button, wherever the popup is.
    void TapPlay() {
        auto& rect = run->Get<engine::RectTransform>("Canvas/PopUp/Play");
        const Vector2 view(1080, 1920);
        const Vector2 centre = rect.CanvasRect().center() * rect.canvas()->PixelsPerUnit(view.x);
        ASSERT_TRUE(rect.ContainsScreenPoint(centre, view));
        run->input().PointerDown(0, centre);
        Frame();
        run->input().PointerUp(0, centre);
        Frame();
    }
    /// Drags down from the middle of the screen and lets go: the blob is flung up.
    void FlingUp(float pixels) {
        const Vector2 from(540, 1100), to(540, 1100 - pixels);
        run->input().PointerDown(0, from);
        Frame();
        for (int i = 1; i <= 6; ++i) {
            run->input().PointerMove(0, from + (to - from) * (static_cast<float>(i) / 6.0f));
            Frame();
        }
        run->input().PointerUp(0, to);
        Frame();
    }
    std::size_t Logged(const std::string& line) const {
        const auto& all = Debug::Captured();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
    }
    std::string Score() { return run->Get<engine::TextLabel>("Canvas/Score").text(); }
    engine::SceneObject& Object(const std::string& path) { return run->Object(path); }
    float CameraY() { return Object("Camera Holder/Main Camera").transform().position().y; }
    const std::vector<engine::Ref<engine::SceneObject>>& Platforms() const { return spawner->InstantiatedPlatforms(); }

    /// From the press of Play to the frame in which the run has started.
    double PressPlay() {
        TapPlay();
        return Until([&] { return !manager->gamePaused; }, 2.0);
    }
    /// The first three frames of a run spawn one platform each, the first of template 0 at x = 0,
    /// one step above the start height.
    void ExpectTheRunsFirstThreePlatforms() {
        EXPECT_TRUE(Platforms().empty());
        for (std::size_t frame = 1; frame <= 3; ++frame) {
            Frame();
            ASSERT_EQ(Platforms().size(), frame);
            const engine::SceneObject& platform = *Platforms().back().get();
            EXPECT_TRUE(platform.activeInHierarchy());
            EXPECT_FLOAT_EQ(platform.transform().position().y, kStartHeight + static_cast<float>(frame) * kYDistance);
        }
        EXPECT_EQ(Platforms()[0]->name(), "Platform0");
        EXPECT_EQ(Platforms()[0]->transform().position().x, 0.0f);
    }

    std::optional<support::RunScene> run;
    PlatformSpawner* spawner = nullptr;
    WaveClimb* wave = nullptr;
    SploofGame::GameManager* manager = nullptr;
    std::vector<float> spawnedAt;  // physics clock of each spawn of the current run
};

TEST_F(ShippedSceneTest, FromThePopupThroughAGameOverToTheNextRun) {
    // The popup slides in half a second after start, with the menu cue; the blob has landed
    // on the start platform, which is marked reached in the scene and scores nothing.
    Frames(20);
    EXPECT_EQ(Popup(), kPopupHidden);
    const double slideIn = Until([&] { return Popup() != kPopupHidden; }, 1.0) + 20.0 / 60.0;
    EXPECT_GE(slideIn, 0.5);
    EXPECT_LT(slideIn, 0.55);
    EXPECT_EQ(Logged("PLaying menu audio."), 1u);
    Until([&] { return Popup() == kPopupShown; }, 1.0);
    EXPECT_EQ(Score(), "0");
    EXPECT_TRUE(manager->gamePaused);
    EXPECT_TRUE(Platforms().empty());

    // Play: the button and slide cues, the slide out, then the run.
    std::size_t mark = Debug::Captured().size();
    const double slideOut = PressPlay();
    EXPECT_GE(slideOut, 0.58);
    EXPECT_LT(slideOut, 0.7);
    EXPECT_EQ(Popup(), kPopupHidden);
    const Lines cues(Debug::Captured().begin() + static_cast<std::ptrdiff_t>(mark), Debug::Captured().end());
    ASSERT_GE(cues.size(), 2u);
    EXPECT_EQ(Lines(cues.begin(), cues.begin() + 2), (Lines{"PLaying button press audio.", "PLaying menu audio."}));
    EXPECT_EQ(Score(), "0");
    const float runStart = engine::Time::GameTime();
    ExpectTheRunsFirstThreePlatforms();

    // A fling from the start platform lands on the first spawned one, which scores and, for a
    // fresh player, beats the high score.
    FlingUp(380);
    Until([&] { return Score() == "1"; }, 3.0);
    EXPECT_EQ(Logged("PLaying high score audio."), 1u);

    // The idle blob: the wave catches it. The splash shows where the blob was frozen and the
    // game-over cue plays.
    mark = Debug::Captured().size();
    Until([&] { return Logged("Game Count: 1") == 1; }, 20.0);
    EXPECT_LT(engine::Time::GameTime() - runStart, 15.0f);
    EXPECT_EQ(Lines(Debug::Captured().begin() + static_cast<std::ptrdiff_t>(mark), Debug::Captured().end()),
              (Lines{"Game Count: 1", "PLaying game over audio."}));
    engine::SceneObject& blob = Object("Blob");
    EXPECT_EQ(blob.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Static);
    EXPECT_TRUE(Object("Splash").activeSelf());
    EXPECT_EQ(Object("Splash").transform().position(), blob.transform().position());
    EXPECT_EQ(run->Played().back(), "game_over.wav");
    EXPECT_TRUE(manager->gamePaused);
    EXPECT_GT(wave->CurrentSpeed(), 0.0f);  // it climbs on for a second

    // Timed spawns while the run lasted: one each time the wait had passed on the physics clock.
    ASSERT_GE(spawnedAt.size(), 8u);
    for (std::size_t i = 3; i < spawnedAt.size(); ++i) {
        EXPECT_GT(spawnedAt[i] - spawnedAt[i - 1], kTimeWait - 1e-4f) << i;
        EXPECT_LE(spawnedAt[i] - spawnedAt[i - 1], kTimeWait + 0.02f + 1e-4f) << i;
    }
    const std::size_t spawned = Platforms().size();
    Frames(30);
    EXPECT_EQ(Platforms().size(), spawned);  // paused: no more

    // A second after the catch the wave rises to 8 above the camera while the popup slides in.
    const double toPopup = Until([&] { return Logged("PLaying menu audio.") == 3; }, 2.0) + 30.0 / 60.0;
    EXPECT_NEAR(toPopup, 1.0, 0.05);
    EXPECT_NE(Popup(), kPopupHidden);
    EXPECT_EQ(wave->CurrentSpeed(), 0.0f);
    Until([&] { return Popup() == kPopupShown; }, 1.0);
    Frames(30);
    EXPECT_FLOAT_EQ(wave->transform().position().y, CameraY() + 8.0f);
    EXPECT_EQ(wave->CurrentSpeed(), 0.0f);

    // Play again: the old platforms go, the course starts again from the start height, the wave
    // from height 8 back to its start, the blob from its start.
    const std::vector<engine::Ref<engine::SceneObject>> previous = Platforms();
    PressPlay();
    EXPECT_EQ(Score(), "0");
    EXPECT_FALSE(Object("Splash").activeSelf());
    EXPECT_EQ(blob.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_NEAR(CameraY(), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(blob.transform().position(), kBlobStart), 0.0f, 1e-3f);
    EXPECT_NEAR(wave->transform().position().y, 8.0f + (kWaveStart - 8.0f) / 60.0f, 1e-3f);
    ExpectTheRunsFirstThreePlatforms();
    for (const auto& platform : previous) EXPECT_FALSE(platform);
}

}  // namespace
