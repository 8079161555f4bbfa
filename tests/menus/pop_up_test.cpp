// The level select panel's timing, the pop-up button's motions and the radial menu's fan, driven
// headless with a fixed frame time, on the debug log and the buttons' positions.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "menus/level_select_menu.h"
#include "menus/math_helpers_utility.h"
#include "menus/pop_up_button.h"
#include "menus/radial_menu.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/ui/rect_transform.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using engine::Vector2;
using Lines = std::vector<std::string>;
using nlohmann::json;

json Rect(Vector2 position) {
    return {{"type", "RectTransform"}, {"sizeDelta", {100, 60}}, {"anchoredPosition", {position.x, position.y}}};
}

json PopUp(float distance, json direction, const std::string& self = "~") {
    return {{"type", "PopUpButton"}, {"button", self}, {"image", self}, {"animationCurve", "linear"},
            {"duration", 0.2}, {"distance", distance}, {"direction", direction}, {"scale", {1, 1, 1}}};
}

class MenuPartsTest : public support::RunSceneTest {
protected:
    void Load(const json& objects, const json& templates = json::object()) {
        const std::string file = support::UniqueTempPath("menu_parts.json");
        std::ofstream(file) << json{{"objects", objects}, {"templates", templates}}.dump();
        run.emplace(file);
    }
    Vector2 At(engine::SceneObject& object) { return object.GetComponent<engine::RectTransform>()->anchoredPosition(); }
    Vector2 At(const std::string& path) { return At(run->Object(path)); }
    std::optional<support::RunScene> run;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(MenuPartsTest, LevelButtonsFlyInHalfASecondApartAfterTheFirstFrameAndOnlyOnce) {
    json buttons = json::array(), children = json::array();
    for (const char* name : {"A", "B", "C"}) {
        children.push_back({{"name", name}, {"components", {Rect({-1000, 0})}}});
        buttons.push_back({{"go", std::string("Canvas/Levels/") + name}, {"endPosition", {0, 100, 0}}});
    }
    Load({{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}},
           {"children", {{{"name", "Levels"},
                          {"components", {Rect({0, 0}), {{"type", "LevelSelectMenu"}, {"buttons", buttons},
                                                        {"buttonAnimationDuration", 0.2}, {"buttonDelay", 0.5},
                                                        {"buttonAnimationCurve", "linear"}}}},
                          {"children", children}}}}}});
    // Frame k runs at game time k/60: button i starts at (i + 1) x 0.5 s after the first frame.
    const std::vector<int> startFrames{31, 61, 91};
    int frame = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string path = std::string("Canvas/Levels/") + "ABC"[i];
        run->Frames(startFrames[i] - 2 - frame);
        EXPECT_EQ(At(path), Vector2(-1000, 0)) << path;
        run->Frames(3);
        frame = startFrames[i] + 1;
        EXPECT_GT(At(path).x, -1000.0f) << path;
    }
    run->Seconds(1.0);
    for (const char* path : {"Canvas/Levels/A", "Canvas/Levels/B", "Canvas/Levels/C"}) ExpectNear(At(path), {0, 100});

    // Switched off and on again: they fly back together and do not fly in a second time.
    auto& panel = run->Get<LevelSelectMenu>("Canvas/Levels");
    panel.SetEnabled(false);
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Levels/A"), {-1000, 0});
    ExpectNear(At("Canvas/Levels/C"), {-1000, 0});
    panel.SetEnabled(true);
    run->Seconds(3.0);
    ExpectNear(At("Canvas/Levels/A"), {-1000, 0});
}

class PopUpButtonTest : public MenuPartsTest {
protected:
    PopUpButton& Button(float distance, json direction) {
        Load({{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}},
               {"children", {{{"name", "Pop"},
                              {"components", {Rect({0, 0}), {{"type", "Image"}}, {{"type", "Button"}},
                                              PopUp(distance, direction, "Canvas/Pop")}}}}}}});
        return run->Get<PopUpButton>("Canvas/Pop");
    }
};

TEST_F(PopUpButtonTest, TheEndPositionIsFixedAtTheFirstDisplay) {
    PopUpButton& pop = Button(50, {1, 0, 0});
    pop.Display();
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Pop"), {50, 0});
    EXPECT_EQ(run->Object("Canvas/Pop").transform().localScale(), engine::Vector3(1.0f));

    pop.Direction({0, -1, 0});
    pop.Display();
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Pop"), {50, 0});

    // Hide with no completion action: back to zero size at the anchor point, still active.
    pop.Hide(nullptr);
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Pop"), {0, 0});
    EXPECT_EQ(run->Object("Canvas/Pop").transform().localScale(), engine::Vector3(0.0f));
    EXPECT_TRUE(run->Object("Canvas/Pop").activeInHierarchy());
}

TEST_F(PopUpButtonTest, ConfigureTwiceWithClickActionsAddsBoth) {
    PopUpButton& pop = Button(0, {0, 1, 0});
    int first = 0, second = 0;
    pop.Configure(100, 0.2f, {0, 1, 0}, false, [&first] { ++first; }, nullptr);
    pop.Configure(100, 0.2f, {0, 1, 0}, false, [&second] { ++second; }, nullptr);
    run->Get<engine::Button>("Canvas/Pop").Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    pop.Display();
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Pop"), {0, 100});  // the default direction, straight up
}

struct Fan {
    int arcStart, arcRange, numberOfButtons;
    Lines angles;
    std::vector<Vector2> ends;
};

class RadialMenuTest : public MenuPartsTest, public ::testing::WithParamInterface<Fan> {
protected:
    /// `extra` objects go on the canvas beside the radial menu.
    engine::SceneObject& Radial(const Fan& fan, float delay = 0.0f, const json& extra = json::array()) {
        const json templates = {{"Pop", {{"name", "Pop"}, {"scale", 0},
                                         {"components", {Rect({0, 0}), {{"type", "Image"}}, {{"type", "Button"}},
                                                         PopUp(0, {0, 1, 0})}}}}};
        json children = {{{"name", "Radial"}, {"active", false},
                          {"components", {Rect({0, 0}), {{"type", "RadialMenu"}, {"popupButtonPrefab", "Pop"},
                                                         {"animationDuration", 0.2}, {"radius", 150},
                                                         {"delay", delay}, {"numberOfButtons", fan.numberOfButtons},
                                                         {"arcStart", fan.arcStart}, {"arcRange", fan.arcRange}}}}}};
        for (const json& object : extra) children.push_back(object);
        Load({{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}, templates);
        return run->Object("Canvas/Radial");
    }
    std::vector<engine::SceneObject*> Buttons(engine::SceneObject& radial) {
        std::vector<engine::SceneObject*> out;
        for (engine::Transform* child : radial.transform().children()) out.push_back(&child->sceneObject());
        return out;
    }
};

TEST_P(RadialMenuTest, LogsEachAngleAndFansTheButtonsOutToTheRadius) {
    engine::SceneObject& radial = Radial(GetParam());
    radial.SetActive(true);
    EXPECT_EQ(Debug::Captured(), GetParam().angles);
    run->Seconds(0.5);
    const auto buttons = Buttons(radial);
    ASSERT_EQ(buttons.size(), GetParam().ends.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) ExpectNear(At(*buttons[i]), GetParam().ends[i]);

    // Enabled again: the same buttons pop out again, no second set.
    radial.SetActive(false);
    radial.SetActive(true);
    run->Seconds(0.5);
    EXPECT_EQ(Buttons(radial).size(), buttons.size());
    EXPECT_EQ(Debug::Captured().size(), GetParam().angles.size());
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, RadialMenuTest,
    ::testing::Values(Fan{-90, 180, 5, {"-90", "-45", "0", "45", "90"},
                          {{-150, 0}, {-106.066f, 106.066f}, {0, 150}, {106.066f, 106.066f}, {150, 0}}},
                      Fan{0, 90, 4, {"0", "30", "60", "90"}, {{0, 150}, {75, 129.904f}, {129.904f, 75}, {150, 0}}},
                      // A lone button sits at the arc's start.
                      Fan{30, 120, 1, {"30"}, {{75, 129.904f}}}, Fan{0, 90, 0, {}, {}}));

TEST_F(RadialMenuTest, HideSwitchesEachButtonOffOnceInAndDisplayBringsThemBack) {
    engine::SceneObject& radial = Radial({-90, 180, 5, {}, {}});
    radial.SetActive(true);
    run->Seconds(0.5);
    auto& menu = *radial.GetComponent<RadialMenu>();
    menu.Hide();
    run->Frames(1);
    for (engine::SceneObject* button : Buttons(radial)) EXPECT_TRUE(button->activeSelf());
    run->Seconds(0.5);
    for (engine::SceneObject* button : Buttons(radial)) EXPECT_FALSE(button->activeSelf());
    menu.Display();
    run->Seconds(0.5);
    const auto buttons = Buttons(radial);
    for (engine::SceneObject* button : buttons) EXPECT_TRUE(button->activeSelf());
    ExpectNear(At(*buttons[0]), {-150, 0});
}

TEST_F(RadialMenuTest, AButtonAddedWhileASequenceWaitsTakesItsTurn) {
    engine::SceneObject& radial = Radial({-90, 180, 3, {}, {}}, 0.1f);
    auto& menu = *radial.GetComponent<RadialMenu>();
    radial.SetActive(true);
    run->Frames(1);
    menu.AddButton(nullptr, nullptr);
    run->Seconds(1.0);
    auto buttons = Buttons(radial);
    ASSERT_EQ(buttons.size(), 4u);
    for (engine::SceneObject* button : buttons) EXPECT_EQ(button->transform().localScale(), engine::Vector3(1.0f));

    menu.Hide();
    run->Frames(1);
    for (int i = 0; i < 4; ++i) menu.AddButton(nullptr, nullptr);  // the list grows past its room
    run->Seconds(2.0);
    buttons = Buttons(radial);
    ASSERT_EQ(buttons.size(), 8u);
    for (engine::SceneObject* button : buttons) EXPECT_FALSE(button->activeSelf());
}

TEST_F(RadialMenuTest, DisplayAndHideOfTheRadialMenuAndOfAPopUpButtonAreReachableFromASceneFile) {
    auto button = [](const std::string& name, json onClick) {
        return json{{"name", name},
                    {"components", {Rect({0, -400}), {{"type", "Image"}}, {{"type", "Button"}, {"onClick", onClick}}}}};
    };
    const json pop = {{"name", "Single"},
                      {"components", {Rect({0, 0}), {{"type", "Image"}}, {{"type", "Button"}}, PopUp(100, {0, 1, 0}, "Canvas/Single")}}};
    engine::SceneObject& radial = Radial(
        {-90, 180, 3, {}, {}}, 0.0f,
        {pop,
         button("Show", {{{"target", "Canvas/Single"}, {"method", "Display"}}}),
         button("Fold", {{{"target", "Canvas/Single"}, {"method", "Hide"}}, {{"target", "Canvas/Radial"}, {"method", "Hide"}}}),
         button("Unfold", {{{"target", "Canvas/Radial"}, {"component", "RadialMenu"}, {"method", "Display"}}})});
    radial.SetActive(true);
    run->Get<engine::Button>("Canvas/Show").Click();
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Single"), {0, 100});

    run->Get<engine::Button>("Canvas/Fold").Click();
    run->Seconds(0.5);
    ExpectNear(At("Canvas/Single"), {0, 0});
    EXPECT_EQ(run->Object("Canvas/Single").transform().localScale(), engine::Vector3(0.0f));
    for (engine::SceneObject* b : Buttons(radial)) EXPECT_FALSE(b->activeSelf());

    run->Get<engine::Button>("Canvas/Unfold").Click();
    run->Seconds(0.5);
    for (engine::SceneObject* b : Buttons(radial)) EXPECT_TRUE(b->activeSelf());
}

TEST(MathHelpersUtilityTest, BearingsTurnIntoDirectionsAndBackCounterClockwise) {
    struct Case {
        float degrees;
        Vector2 direction;
        float back;
    };
    for (const Case& c : {Case{0, {0, 1}, 0}, Case{90, {1, 0}, -90}, Case{-90, {-1, 0}, 90}, Case{180, {0, -1}, -180}}) {
        const Vector2 v = MathHelpersUtility::DegreeToVector2(c.degrees);
        EXPECT_NEAR(v.x, c.direction.x, 1e-6f) << c.degrees;
        EXPECT_NEAR(v.y, c.direction.y, 1e-6f) << c.degrees;
        EXPECT_NEAR(MathHelpersUtility::VectorToDegrees(c.direction), c.back, 1e-4f) << c.degrees;
    }
    const Vector2 scaled = MathHelpersUtility::DegreeToVector2(90, 150);
    EXPECT_NEAR(scaled.x, 150.0f, 1e-4f);
}

}  // namespace
