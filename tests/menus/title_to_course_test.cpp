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
#include "support/title_scene.h"

namespace {

using engine::Debug;

class TitleToCourseTest : public support::TitleSceneTest {
protected:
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
    ASSERT_EQ(fan.size(), 4u);  // sound, reduced motion, credits, ghost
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
