// The shipped title scene played headless through touches only, with the program's scene
// switches between frames: the tap, Play, Classic, a run with a pause, Escape back to the title,
// the settings (sound off, reduced motion on, both stored and applied at once), Back, and a
// second run in which the cues are logged but nothing reaches the audio output; then Calm and
// Rush from the level select, each keeping a record of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "menus/game_settings.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/scenefile/scene_switch.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_input_system.h"
#include "support/record_digest.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
constexpr engine::Vector2 kView{540.0f, 960.0f};

class TitleToCourseTest : public support::RunSceneTest {
protected:
    void SetUp() override {
        support::RunSceneTest::SetUp();
        std::filesystem::remove_all(dataDir);
        engine::PlayerPrefs::Open(dataDir);
        audio = &engine::NullAudioOutput::Install(scene);
        input = &engine::InputSystem::Of(scene);
        input->SetScreenSize(static_cast<int>(kView.x), static_cast<int>(kView.y));
        scene.AddSystem<engine::UiInputSystem>();
        engine::SceneLoader::Load(scene, support::kAssetDir + "/scenes/title.json");
    }
    void TearDown() override {
        engine::AudioListener::SetMuted(false);
        support::RunSceneTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    /// Frames as the program runs them: the switch asked for in a frame happens after it.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.Frame(support::kFrameTime);
            const std::string refused = engine::SceneSwitch::ApplyPending(scene);
            ASSERT_EQ(refused, "");
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / support::kFrameTime + 0.5)); }
    void Touch(engine::Vector2 at) {
        input->PointerDown(0, at);
        Frames(1);
        input->PointerUp(0, at);
        Frames(1);
    }
    /// A touch on the centre of the canvas element at `path`, which must be on the screen.
    void Press(const std::string& path) {
        engine::SceneObject* object = scene.Find(path);
        ASSERT_NE(object, nullptr) << path;
        Press(*object);
    }
    void Press(engine::SceneObject& object) {
        ASSERT_TRUE(object.activeInHierarchy()) << object.path();
        const auto* rect = object.GetComponent<engine::RectTransform>();
        const engine::Vector2 centre = rect->CanvasRect().center() * rect->canvas()->PixelsPerUnit(kView.x);
        ASSERT_TRUE(rect->ContainsScreenPoint(centre, kView)) << object.path();
        Touch(centre);
    }
    void Key(engine::KeyCode key) {
        input->KeyDown(key);
        input->KeyUp(key);
        Frames(1);
    }
    bool Logged(const std::string& line) const {
        return std::find(Debug::Captured().begin(), Debug::Captured().end(), line) != Debug::Captured().end();
    }
    void Until(const std::function<bool()>& done, double seconds, const char* what) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame) Frames(1);
        ASSERT_TRUE(done()) << what;
    }
    /// From the title's tap to the start of a run of the course behind `level`.
    void PlayCourse(const std::string& level = "Classic") {
        Touch({270.0f, 150.0f});
        Seconds(2.0);
        Press("Canvas/Main/Play");
        Seconds(3.0);
        Press("Canvas/Campaign/Levels/" + level);
        ASSERT_NE(scene.Find("Canvas/PopUp/Play"), nullptr);
        Seconds(2.0);
        Press("Canvas/PopUp/Play");
    }
    /// The progress record under `prefix` holds one game or more and passes its check.
    void ExpectRecord(const std::string& prefix) {
        SCOPED_TRACE(prefix);
        const int high = engine::PlayerPrefs::GetInt(prefix + ".highScore", -1);
        const int games = engine::PlayerPrefs::GetInt(prefix + ".gameCount", -1);
        const int walls = engine::PlayerPrefs::GetInt(prefix + ".wallCollisions", -1);
        EXPECT_GE(games, 1);
        EXPECT_EQ(engine::PlayerPrefs::GetString(prefix + ".GameString"), support::RecordDigest(high, games, walls));
    }

    const std::filesystem::path dataDir = support::UniqueTempPath("title-to-course");
    engine::Scene scene;
    engine::NullAudioOutput* audio = nullptr;
    engine::InputSystem* input = nullptr;
};

TEST_F(TitleToCourseTest, FromTheTitleThroughACourseAndBackToTheSettingsWithSoundOffAndReducedMotion) {
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(PlayCourse());
    EXPECT_TRUE(Logged("Scene loaded: game.json"));
    EXPECT_TRUE(Logged("PLaying button press audio."));
    EXPECT_FALSE(audio->Played().empty());

    // Pause stops the wave's climb (its glide back to the start, a menu-timed motion, is over
    // by then); Resume lets it climb again.
    Seconds(2.0);
    Press("Canvas/Pause");
    EXPECT_TRUE(Logged("Game paused"));
    Frames(1);
    const float held = scene.Find("Wave")->transform().position().y;
    Seconds(1.0);
    EXPECT_EQ(scene.Find("Wave")->transform().position().y, held);
    Press("Canvas/Paused/Resume");
    Seconds(0.5);
    EXPECT_GT(scene.Find("Wave")->transform().position().y, held);

    // The idle blob is caught; Escape goes back to the title.
    Until([&] { return Logged("Game Count: 1"); }, 30.0, "a game over");
    Key(engine::KeyCode::Escape);
    EXPECT_TRUE(Logged("Scene loaded: title.json"));
    ASSERT_NE(scene.Find("Canvas/Main/Tap"), nullptr);

    // Settings: the radial menu's sound and reduced-motion buttons, stored and applied at once.
    Touch({270.0f, 150.0f});
    Seconds(2.0);
    Press("Canvas/Main/Settings");
    Seconds(3.0);
    const auto& fan = scene.Find("Canvas/Settings/Radial")->transform().children();
    ASSERT_EQ(fan.size(), 3u);
    Press(fan[0]->sceneObject());
    EXPECT_TRUE(Logged("Settings: sound off"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Settings.soundOn", 1), 0);
    EXPECT_TRUE(engine::AudioListener::muted());
    const std::size_t heard = audio->Played().size();
    Press(fan[1]->sceneObject());
    EXPECT_TRUE(Logged("Settings: reduced motion on"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Settings.reducedMotion", 0), 1);
    EXPECT_TRUE(GameSettings::ReducedMotionOn());

    // Back to the main menu, then a second run: its cues are logged, the output gets nothing.
    Press("Canvas/Settings/Back");
    Seconds(3.0);
    const std::size_t cueLines = std::count(Debug::Captured().begin(), Debug::Captured().end(), "PLaying button press audio.");
    Press("Canvas/Main/Play");
    Seconds(3.0);
    Press("Canvas/Campaign/Levels/Classic");
    Seconds(2.0);
    Press("Canvas/PopUp/Play");
    Until([&] { return Logged("Game Count: 2"); }, 30.0, "a second game over");
    EXPECT_GT(static_cast<std::size_t>(std::count(Debug::Captured().begin(), Debug::Captured().end(),
                                                  "PLaying button press audio.")),
              cueLines);
    EXPECT_EQ(audio->Played().size(), heard);

    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sploof.gameCount", -1), 2);

    // Calm and Rush from the level select, each a run to its game over.
    for (const std::string course : {"Calm", "Rush"}) {
        SCOPED_TRACE(course);
        Key(engine::KeyCode::Escape);
        ASSERT_NE(scene.Find("Canvas/Main/Tap"), nullptr);
        ASSERT_NO_FATAL_FAILURE(PlayCourse(course));
        const std::string games = "Sploof" + course + ".gameCount";
        Until([&] { return engine::PlayerPrefs::GetInt(games, 0) == 1; }, 40.0, "a game over");
    }

    // Three records, each passing its check; Classic's under exactly the plain keys and no other.
    for (const char* prefix : {"Sploof", "SploofCalm", "SploofRush"}) ExpectRecord(prefix);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    std::ifstream in(dataDir / "prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(in);
    std::vector<std::string> classicKeys;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) {
        if (it.key().starts_with("Sploof.")) classicKeys.push_back(it.key());
    }
    EXPECT_EQ(classicKeys, (std::vector<std::string>{"Sploof.GameString", "Sploof.gameCount", "Sploof.highScore",
                                                     "Sploof.wallCollisions"}));
}

}  // namespace
