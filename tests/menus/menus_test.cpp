// The title menu and its two sub-menus driven headless with a fixed frame time: what the first
// tap starts, the hand-over's log lines and timing, the way back, and the flights' positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/rect_transform.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using Lines = std::vector<std::string>;

const std::string kMenus = std::string(SPLOOF_TEST_DIR) + "/menus/fixtures/menus.json";

class MenusTest : public support::RunSceneTest {
protected:
    /// Loads the fixture, with `edit` applied to its JSON first.
    void Load(const std::function<void(nlohmann::json&)>& edit = {}) {
        nlohmann::json scene = nlohmann::json::parse(support::ReadText(kMenus));
        if (edit) edit(scene);
        const std::string file = support::UniqueTempPath("menus.json");
        std::ofstream(file) << scene.dump();
        run.emplace(file);
    }
    engine::Vector2 At(const std::string& path) { return run->Get<engine::RectTransform>(path).anchoredPosition(); }
    engine::Vector3 Camera() { return run->Object("Camera").transform().position(); }
    bool Active(const std::string& path) { return run->Object(path).activeInHierarchy(); }
    void Tap() {
        run->input().PointerDown(0, {100.0f, 100.0f});
        run->Frames(1);
        run->input().PointerUp(0, {100.0f, 100.0f});
        run->Frames(1);
    }
    void Click(const std::string& path) { run->Get<engine::Button>(path).Click(); }
    std::size_t Mark() const { return Debug::Captured().size(); }
    Lines Since(std::size_t mark) const {
        return Lines(Debug::Captured().begin() + static_cast<std::ptrdiff_t>(mark), Debug::Captured().end());
    }
    std::size_t Count(const std::string& line) const {
        return static_cast<std::size_t>(std::count(Debug::Captured().begin(), Debug::Captured().end(), line));
    }
    /// Tap, then wait until the camera has arrived and the three buttons have flown in.
    void ShowMainMenu() {
        Tap();
        run->Seconds(2.0);
    }

    std::optional<support::RunScene> run;
};

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(MenusTest, TheMainMenuWaitsSilentlyThenTheFirstTapHidesThePromptMovesTheCameraAndFliesTheButtonsIn) {
    Load();
    run->Frames(30);
    EXPECT_TRUE(Debug::Captured().empty());
    EXPECT_EQ(Camera(), engine::Vector3(0.0f, 0.0f, -10.0f));
    ExpectNear(At("Canvas/Main/Play"), {1000.0f, 200.0f});
    EXPECT_TRUE(Active("Canvas/Main/Tap"));

    Tap();
    EXPECT_FALSE(Active("Canvas/Main/Tap"));
    EXPECT_LT(Camera().y, 0.0f);  // on its way
    run->Seconds(0.5);
    EXPECT_NEAR(Camera().y, -4.0f, 1e-4f);
    run->Seconds(1.0);
    EXPECT_EQ(Debug::Captured(), (Lines{"Animating Button: <Play>.", "Animating Button: <Settings>.",
                                        "Animating Button: <Quit>."}));
    ExpectNear(At("Canvas/Main/Play"), {0.0f, 200.0f});
    ExpectNear(At("Canvas/Main/Settings"), {0.0f, 0.0f});
    ExpectNear(At("Canvas/Main/Quit"), {0.0f, -200.0f});

    // Later presses change nothing.
    const std::size_t mark = Mark();
    Tap();
    run->Seconds(1.0);
    EXPECT_TRUE(Since(mark).empty());
    EXPECT_NEAR(Camera().y, -4.0f, 1e-4f);
}

TEST_F(MenusTest, AHandOverLogsItsLinesInOrderAndSwitchesMenusOneSecondLater) {
    Load();
    ShowMainMenu();
    std::size_t mark = Mark();
    Click("Canvas/Main/Play");
    EXPECT_EQ(Since(mark), (Lines{"Campaign button clicked: next menu <Campaign>", "Starting display next menu co routine",
                                  "Animating Button: <Play>.", "Animating Button: <Settings>.", "Animating Button: <Quit>.",
                                  "Animating Background object: <Background>."}));
    mark = Mark();
    run->Seconds(0.95);
    EXPECT_TRUE(Since(mark).empty());
    EXPECT_TRUE(Active("Canvas/Main"));
    run->Seconds(0.1);
    EXPECT_EQ(Since(mark), (Lines{"Enabling next menu <Campaign>. disabling this menu <Main>",
                                  "On Enable <Campaign>, setting camera initial position", "Animating Camera: <Camera>."}));
    EXPECT_TRUE(Active("Canvas/Campaign"));
    EXPECT_FALSE(Active("Canvas/Main"));
    EXPECT_NEAR(run->Object("Background").transform().position().x, 3.0f, 1e-4f);
    // The sub-menu moves the camera on to its own anchor and flies its button in.
    run->Seconds(1.5);
    EXPECT_NEAR(Camera().x, 8.0f, 1e-4f);
    ExpectNear(At("Canvas/Campaign/Back"), {0.0f, -700.0f});
}

TEST_F(MenusTest, SettingsThenCampaignWithinTheSameSecondShowsTheSettingsMenuOnly) {
    Load();
    ShowMainMenu();
    Click("Canvas/Main/Settings");
    run->Seconds(0.3);
    Click("Canvas/Main/Play");
    run->Seconds(2.0);
    EXPECT_TRUE(Active("Canvas/Settings"));
    EXPECT_FALSE(Active("Canvas/Campaign"));
    EXPECT_FALSE(Active("Canvas/Main"));
    EXPECT_EQ(Count("Enabling next menu <Settings>. disabling this menu <Main>"), 1u);
    EXPECT_EQ(Count("Enabling next menu <Campaign>. disabling this menu <Main>"), 0u);
}

TEST_F(MenusTest, AReturnFlightLongerThanTheOneSecondSlideIsCutOffAtTheSwitch) {
    Load([](nlohmann::json& scene) {
        scene["objects"][3]["children"][0]["components"][1]["buttonAnimationDuration"] = 1.5;
    });
    Tap();
    run->Seconds(3.0);
    ExpectNear(At("Canvas/Main/Play"), {0.0f, 200.0f});
    Click("Canvas/Main/Play");
    run->Seconds(1.1);
    ASSERT_FALSE(Active("Canvas/Main"));
    // Two thirds of the way back (a linear curve over 1.5 s), where the switch left it; it moves
    // no further.
    const engine::Vector2 cut = At("Canvas/Main/Play");
    EXPECT_NEAR(cut.x, 2000.0f / 3.0f, 30.0f);
    run->Seconds(1.0);
    EXPECT_EQ(At("Canvas/Main/Play"), cut);
}

TEST_F(MenusTest, BackOrEscapeOnASubMenuReturnsToTheMainMenuWhichFliesItsButtonsInAgain) {
    Load();
    ShowMainMenu();
    Click("Canvas/Main/Play");
    run->Seconds(3.0);
    ASSERT_TRUE(Active("Canvas/Campaign"));

    const std::size_t mark = Mark();
    run->input().KeyDown(engine::KeyCode::Escape);
    run->input().KeyUp(engine::KeyCode::Escape);
    run->Frames(1);
    const Lines back = Since(mark);
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back[0], "Back button clicked: next menu <Main>");
    EXPECT_EQ(back[1], "Starting display next menu co routine");
    run->Seconds(3.0);
    EXPECT_TRUE(Active("Canvas/Main"));
    EXPECT_FALSE(Active("Canvas/Campaign"));
    EXPECT_NEAR(Camera().x, 0.0f, 1e-4f);
    ExpectNear(At("Canvas/Main/Play"), {0.0f, 200.0f});

    // The main menu's buttons answer again, and the settings menu's Back button works too.
    Click("Canvas/Main/Settings");
    run->Seconds(3.0);
    ASSERT_TRUE(Active("Canvas/Settings"));
    Click("Canvas/Settings/Back");
    run->Seconds(3.0);
    EXPECT_TRUE(Active("Canvas/Main"));
    EXPECT_EQ(Count("Enabling next menu <Main>. disabling this menu <Settings>"), 1u);
}

}  // namespace

namespace {

// The object at a path of names ("Canvas/Campaign/Back") of a scene document.
nlohmann::json& ObjectAt(nlohmann::json& scene, const std::string& path) {
    nlohmann::json* list = &scene["objects"];
    nlohmann::json* found = nullptr;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        found = &*std::find_if(list->begin(), list->end(), [&](const nlohmann::json& o) { return o["name"] == name; });
        from = to + 1;
        if (from <= path.size()) list = &(*found)["children"];
    }
    return *found;
}

TEST_F(MenusTest, AButtonRecordNamingAnObjectWithoutARectTransformStopsTheLoad) {
    try {
        Load([](nlohmann::json& scene) {
            nlohmann::json& components = ObjectAt(scene, "Canvas/Campaign/Back")["components"];
            components.erase(std::remove_if(components.begin(), components.end(),
                                            [](const nlohmann::json& c) { return c["type"] == "RectTransform"; }),
                             components.end());
        });
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("/buttons/0/go: reference to nothing: \"Canvas/Campaign/Back\" has no "
                                             "RectTransform"),
                  std::string::npos)
            << e.what();
    }
}

// The hook log of both hand-overs, there and back: the next menu is enabled before the menu
// that hands over is disabled, so the screen never holds no menu at all.
TEST_F(MenusTest, AHandOverEnablesTheNextMenuBeforeDisablingItself) {
    Load([](nlohmann::json& scene) {
        for (const char* menu : {"Main", "Campaign"})
            ObjectAt(scene, std::string("Canvas/") + menu)["components"].push_back(
                {{"type", "HookLogger"}, {"label", menu}, {"lastFrame", 100000}});
    });
    ShowMainMenu();
    // The hand-over's lines, and the two menus' enable and disable hooks, frame numbers dropped.
    const auto handOver = [&](std::size_t mark) {
        Lines lines;
        for (const std::string& line : Since(mark)) {
            if (line.starts_with("Enabling next menu") || line.find(": OnEnable frame") != std::string::npos ||
                line.find(": OnDisable frame") != std::string::npos)
                lines.push_back(line.substr(0, line.find(" frame ")));
        }
        return lines;
    };

    std::size_t mark = Mark();
    Click("Canvas/Main/Play");
    run->Seconds(3.0);
    EXPECT_EQ(handOver(mark), (Lines{"Enabling next menu <Campaign>. disabling this menu <Main>",
                                     "Campaign: OnEnable", "Main: OnDisable"}));

    mark = Mark();
    Click("Canvas/Campaign/Back");
    run->Seconds(3.0);
    EXPECT_EQ(handOver(mark), (Lines{"Enabling next menu <Main>. disabling this menu <Campaign>",
                                     "Main: OnEnable", "Campaign: OnDisable"}));
}

}  // namespace
