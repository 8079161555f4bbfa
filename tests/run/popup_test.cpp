// GameStartPopUp on a small canvas: the panel starts on screen (so that early clicks could
// reach it), slides between (0, 2000) and (0, 100) along a straight line in half a second, and
// Play ends in GameManager.StartGame, which a recording spawner logs. The buttons sit on the
// panel, or beside it in the canvas. Sounds go to the null output, service calls to recording
// clients, web pages to a recording application backend.
#include "run/game_start_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/installed_services.h"
#include "fakes/recording_run_parts.h"
#include "platform/engine/core/application.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/core/time.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using engine::Vector2;
using Lines = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;
const Vector2 kHidden{0, 2000};
const Vector2 kShown{0, 100};

std::string ButtonObject(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Button"}]})";
}

std::string PopupScene(bool buttonsOnThePanel) {
    const std::string buttons = ButtonObject("Play") + ", " + ButtonObject("Leaderboard") + ", " +
                                ButtonObject("Achievements") + ", " + ButtonObject("Credits");
    const std::string prefix = buttonsOnThePanel ? "Canvas/PopUp/" : "Canvas/";
    return R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Course", "components": [{"type": "RecordingSpawner"}, {"type": "RecordingWave"}]},
  {"name": "Game", "components": [{"type": "GameManager", "_camera": "Camera", "platformSpawner": "Course", "wave": "Course"}]},
  {"name": "Audio", "components": [{"type": "SoundSource"},
    {"type": "AudioManager", "menuSwipe": "sounds/menu_swipe.wav", "buttonPress": "sounds/button.wav"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "PopUp", "components": [
      {"type": "RectTransform", "sizeDelta": [700, 700], "anchoredPosition": [0, 0]},
      {"type": "GameStartPopUp", "startPosition": [0, 2000, 0], "endPosition": [0, 100, 0], "duration": 0.5,
       "animationCurve": "linear", "creditsURL": "https://example.org/credits",
       "playButton": ")" + prefix + R"(Play", "leaderboardButton": ")" + prefix + R"(Leaderboard",
       "achievementsButton": ")" + prefix + R"(Achievements", "creditsButton": ")" + prefix + R"(Credits"}],
     "children": [)" + (buttonsOnThePanel ? buttons : "") + "]}" + (buttonsOnThePanel ? "" : ", " + buttons) + "]}]}";
}

class RecordingApplication : public engine::ApplicationBackend {
public:
    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    Lines opened;
};

class PopupTest : public support::RunSceneTest {
protected:
    PopupTest() { engine::Application::SetBackend(&application); }
    ~PopupTest() override { engine::Application::SetBackend(nullptr); }

    /// A launch: a new scene, its first frame not yet run.
    void Launch(bool buttonsOnThePanel = true) {
        scene.reset();
        services.reset();
        services.emplace();
        services->gameServices().signedIn = true;
        scene.emplace();
        audio = &engine::NullAudioOutput::Install(*scene);
        engine::SceneLoader::LoadText(*scene, PopupScene(buttonsOnThePanel), "popup.json", support::kAssetDir);
        buttonPath = buttonsOnThePanel ? "Canvas/PopUp/" : "Canvas/";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene->Frame(kFrame);
    }
    /// Runs frames until the panel is shown.
    void UntilShown() {
        for (int i = 0; i < 120 && Panel() != kShown; ++i) Frames(1);
        ASSERT_EQ(Panel(), kShown);
    }
    Vector2 Panel() const { return scene->Find("Canvas/PopUp")->GetComponent<engine::RectTransform>()->anchoredPosition(); }
    void Click(const std::string& button) { scene->Find(buttonPath + button)->GetComponent<engine::Button>()->Click(); }
    int StartGames() const {
        return static_cast<int>(std::count(Debug::Captured().begin(), Debug::Captured().end(), "RecordingSpawner: StartGame"));
    }
    /// The clips played, each with the frame it started in.
    std::vector<std::pair<std::string, std::int64_t>> Played() const {
        std::vector<std::pair<std::string, std::int64_t>> played;
        for (const auto& sound : audio->Played()) played.emplace_back(sound.clip, sound.startFrame);
        return played;
    }

    RecordingApplication application;
    std::optional<fakes::InstalledServices> services;
    std::optional<engine::Scene> scene;
    engine::NullAudioOutput* audio = nullptr;
    std::string buttonPath;
};

TEST_F(PopupTest, AtEveryLaunchItSlidesInHalfASecondAfterStartAndUnlocksWelcomeTwoSecondsLater) {
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        Launch();
        std::optional<float> slideStarted, welcomed;
        for (int frame = 0; frame < 200; ++frame) {
            const std::size_t played = audio->Played().size();
            const std::size_t unlocked = services->gameServices().unlocked.size();
            Frames(1);
            if (!slideStarted && Panel() != Vector2(0, 0)) {
                slideStarted = engine::Time::GameTime();
                EXPECT_EQ(audio->Played().size(), played + 1);  // the menu cue, in that frame
            }
            if (!welcomed && services->gameServices().unlocked.size() > unlocked) welcomed = engine::Time::GameTime();
        }
        ASSERT_TRUE(slideStarted && welcomed);
        EXPECT_GE(*slideStarted, 0.5f);
        EXPECT_LT(*slideStarted, 0.55f);
        EXPECT_GE(*welcomed, 2.5f);
        EXPECT_LT(*welcomed, 2.55f);
        EXPECT_EQ(services->gameServices().unlocked, Lines{"Welcome!"});
        EXPECT_EQ(Panel(), kShown);
        ASSERT_EQ(Played().size(), 1u);
        EXPECT_EQ(Played()[0].first, "menu_swipe.wav");
    }
}

TEST_F(PopupTest, ButtonsDoNothingInTheFirstHalfSecond) {
    Launch();
    Frames(20);
    for (const char* button : {"Play", "Leaderboard", "Achievements", "Credits"}) Click(button);
    Frames(60);
    EXPECT_EQ(StartGames(), 0);
    EXPECT_EQ(services->gameServices().calls, Lines{"Initialize"});
    EXPECT_TRUE(application.opened.empty());
    EXPECT_EQ(Played().size(), 1u);  // only the slide in
}

TEST_F(PopupTest, TheLeaderboardAndAchievementsButtonsPlayTheButtonSoundCreditsPlaysNone) {
    struct Case {
        const char* button;
        bool buttonSound;
        const char* serviceCall;  // or null
        const char* opened;       // or null
    };
    const Case cases[] = {
        {"Leaderboard", true, "ShowLeaderboardUI", nullptr},
        {"Achievements", true, "ShowAchievementsUI", nullptr},
        {"Credits", false, nullptr, "https://example.org/credits"},
    };
    Launch();
    UntilShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::size_t played = audio->Played().size();
        services->gameServices().calls.clear();
        application.opened.clear();
        Click(c.button);
        Frames(1);
        EXPECT_EQ(audio->Played().size(), played + (c.buttonSound ? 1 : 0));
        if (c.buttonSound) {
            EXPECT_EQ(audio->Played().back().clip, "button.wav");
        }
        EXPECT_EQ(services->gameServices().calls, c.serviceCall ? Lines{c.serviceCall} : Lines{});
        EXPECT_EQ(application.opened, c.opened ? Lines{c.opened} : Lines{});
    }
    EXPECT_EQ(StartGames(), 0);
    EXPECT_EQ(Panel(), kShown);
}

TEST_F(PopupTest, PlaySlidesOutWithBothSoundsAndStartsTheRunOneFrameAfterTheSlideEnds) {
    Launch();
    UntilShown();
    const std::size_t played = audio->Played().size();
    Click("Play");
    const auto sounds = Played();
    ASSERT_EQ(sounds.size(), played + 2);
    EXPECT_EQ(sounds[played].first, "button.wav");
    EXPECT_EQ(sounds[played + 1].first, "menu_swipe.wav");
    EXPECT_EQ(sounds[played].second, sounds[played + 1].second);

    std::vector<Vector2> panel{Panel()};
    while (StartGames() == 0 && panel.size() < 120) {
        Frames(1);
        panel.push_back(Panel());
    }
    ASSERT_EQ(StartGames(), 1);
    ASSERT_GE(panel.size(), 30u);  // about half a second
    EXPECT_LE(panel.size(), 33u);
    EXPECT_EQ(panel.back(), kHidden);
    EXPECT_EQ(panel[panel.size() - 2], kHidden);  // the slide had ended in the frame before
    EXPECT_NE(panel[panel.size() - 3], kHidden);
    for (std::size_t i = 1; i + 2 < panel.size(); ++i) EXPECT_GT(panel[i].y, panel[i - 1].y) << i;
}

TEST_F(PopupTest, PlayPressedTwiceStartsTheRunTwice) {
    Launch();
    UntilShown();
    Click("Play");
    Frames(10);
    Click("Play");  // during the first slide-out
    std::vector<std::int64_t> startedIn;
    for (int frame = 0; frame < 120; ++frame) {
        const int before = StartGames();
        Frames(1);
        if (StartGames() > before) startedIn.push_back(engine::Time::FrameCount());
    }
    ASSERT_EQ(startedIn.size(), 2u);
    EXPECT_EQ(startedIn[1] - startedIn[0], 10);  // each at the end of its own slide
    EXPECT_EQ(Panel(), kHidden);
}

TEST_F(PopupTest, ButtonsThatOutliveThePanelDoNothing) {
    Launch(false);
    UntilShown();
    scene->Destroy(*scene->Find("Canvas/PopUp"));
    Frames(1);
    const std::size_t played = audio->Played().size();
    for (const char* button : {"Play", "Leaderboard", "Achievements", "Credits"}) Click(button);
    Frames(60);
    EXPECT_EQ(audio->Played().size(), played);
    EXPECT_EQ(StartGames(), 0);
    EXPECT_TRUE(application.opened.empty());
}

}  // namespace
