// Buttons driven by touches as the frame loop delivers them: a press released inside clicks
// once, a press that slides out does not, run-time listeners can be removed while the ones the
// scene file binds stay, and the game still sees every touch.
#include <gtest/gtest.h>

#include "platform/engine/ui/button.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_script.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/ui/ui_input_system.h"

namespace ui_test {

/// A component with a method that scene files may bind to a click.
class ClickCounter : public engine::Component {
public:
    void Count() { ++count; }
    int count = 0;
};

}  // namespace ui_test

ENGINE_REGISTER_COMPONENT(ui_test::ClickCounter, "ClickCounter")
ENGINE_REGISTER_METHOD(ui_test::ClickCounter, "Count", &ui_test::ClickCounter::Count)

namespace ui_test {
namespace {
using engine::Vector2;

constexpr double kFrame = 1.0 / 60.0;
// The Play button: 400 x 200 canvas units in the middle of a 540 x 960 view, so 200 x 100
// pixels around (270, 480). The cover image hides its right half.
const char* kScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "ClickCounter"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Counter", "method": "Count"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "TextLabel", "text": "Play"}]}]},
    {"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [100, 0]},
      {"type": "Image", "color": "#00000080"}]}]}]})";

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        input_ = &engine::InputSystem::Of(scene_);
        input_->SetScreenSize(540, 960);
        scene_.AddSystem<engine::UiInputSystem>();
        engine::SceneLoader::LoadText(scene_, kScene, "ui.json", SPLOOF_ASSET_DIR);
        button_ = scene_.Find("Canvas/Play")->GetComponent<engine::Button>();
        counter_ = scene_.Find("Counter")->GetComponent<ClickCounter>();
        button_->onClick().AddListener([this] { ++runtimeClicks_; });
        scene_.Frame(kFrame);
    }
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) scene_.Frame(kFrame);
    }

    engine::Scene scene_;
    engine::InputSystem* input_ = nullptr;
    engine::Button* button_ = nullptr;
    ClickCounter* counter_ = nullptr;
    int runtimeClicks_ = 0;
};

TEST_F(ButtonTest, ScriptedClickReleasedInsideFiresEveryListenerOnce) {
    input_->Play(engine::InputScript::Parse("frame 3 down 230 470\nframe 5 move 240 490\nframe 7 up 240 490\n", "click"));
    Frames(3);
    EXPECT_TRUE(button_->isPressed());
    EXPECT_EQ(button_->sceneObject()->GetComponent<engine::Image>()->tint(), engine::Color(0.78f, 0.78f, 0.78f, 1.0f));
    EXPECT_EQ(counter_->count, 0);  // nothing until the release
    Frames(4);
    EXPECT_EQ(counter_->count, 1);
    EXPECT_EQ(runtimeClicks_, 1);
    EXPECT_FALSE(button_->isPressed());
    EXPECT_EQ(button_->sceneObject()->GetComponent<engine::Image>()->tint(), engine::Color(1.0f));
    Frames(5);
    EXPECT_EQ(counter_->count, 1);
    EXPECT_EQ(runtimeClicks_, 1);
}

TEST_F(ButtonTest, PressThatSlidesOutBeforeReleaseDoesNotClick) {
    input_->PointerDown(0, {230, 470});
    Frames();
    EXPECT_TRUE(button_->isPressed());
    input_->PointerMove(0, {230, 300});
    Frames();
    EXPECT_FALSE(button_->isPressed());  // shown released while outside
    input_->PointerUp(0, {230, 300});
    Frames(3);
    EXPECT_EQ(counter_->count, 0);
    EXPECT_EQ(runtimeClicks_, 0);
}

TEST_F(ButtonTest, PressThatComesBackInsideClicksOnRelease) {
    input_->PointerDown(0, {230, 470});
    Frames();
    input_->PointerMove(0, {230, 300});
    Frames();
    input_->PointerMove(0, {220, 480});
    Frames();
    EXPECT_TRUE(button_->isPressed());
    input_->PointerUp(0, {220, 480});
    Frames();
    EXPECT_EQ(counter_->count, 1);
}

TEST_F(ButtonTest, PressThatBeganElsewhereOrUnderACoverOrCancelledDoesNotClick) {
    input_->PointerDown(0, {230, 300});  // below the button
    Frames();
    input_->PointerMove(0, {230, 470});
    Frames();
    input_->PointerUp(0, {230, 470});
    Frames();
    input_->PointerDown(1, {300, 480});  // on the part the cover hides
    Frames();
    EXPECT_FALSE(button_->isPressed());
    input_->PointerUp(1, {300, 480});
    Frames();
    input_->PointerDown(2, {230, 470});
    Frames();
    input_->PointerCancel(2);
    Frames(2);
    EXPECT_EQ(counter_->count, 0);
    EXPECT_FALSE(button_->isPressed());
}

TEST_F(ButtonTest, RemovingRunTimeListenersKeepsTheSceneBoundOnes) {
    button_->onClick().AddListener([this] { runtimeClicks_ += 10; });
    EXPECT_EQ(button_->onClick().runtimeListenerCount(), 2);
    button_->onClick().RemoveAllListeners();
    EXPECT_EQ(button_->onClick().runtimeListenerCount(), 0);
    EXPECT_EQ(button_->onClick().persistentListenerCount(), 1);
    input_->PointerDown(0, {230, 470});
    Frames();
    input_->PointerUp(0, {230, 470});
    Frames();
    EXPECT_EQ(counter_->count, 1);
    EXPECT_EQ(runtimeClicks_, 0);
}

TEST_F(ButtonTest, TouchesOnAButtonStillReachTheGame) {
    input_->PointerDown(0, {230, 470});
    Frames();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
    input_->PointerUp(0, {230, 470});
    Frames();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(counter_->count, 1);
}

TEST_F(ButtonTest, ButtonThatIsNotInteractableOrScaledToNothingIgnoresTouches) {
    button_->SetInteractable(false);
    EXPECT_EQ(button_->sceneObject()->GetComponent<engine::Image>()->tint().a, 0.5f);
    input_->PointerDown(0, {230, 470});
    Frames();
    input_->PointerUp(0, {230, 470});
    Frames();
    button_->SetInteractable(true);
    button_->sceneObject()->transform().SetLocalScale({0, 0, 0});
    input_->PointerDown(0, {270, 480});
    Frames();
    input_->PointerUp(0, {270, 480});
    Frames();
    EXPECT_EQ(counter_->count, 0);
}

TEST_F(ButtonTest, ListenerMayRemoveListenersWhileTheClickRuns) {
    button_->onClick().AddListener([this] { button_->onClick().RemoveAllListeners(); });
    button_->Click();
    EXPECT_EQ(runtimeClicks_, 1);  // the first run-time listener still ran
    EXPECT_EQ(counter_->count, 1);
    button_->Click();
    EXPECT_EQ(runtimeClicks_, 1);
    EXPECT_EQ(counter_->count, 2);
}

TEST(ButtonBindingTest, ListenerNamingAMethodTheTargetLacksStopsTheLoad) {
    engine::Scene scene;
    try {
        engine::SceneLoader::LoadText(scene, R"({"objects": [{"name": "Counter", "components": [{"type": "ClickCounter"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "Counter", "method": "Jump"}]}]}]})",
                                      "ui.json", SPLOOF_ASSET_DIR);
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_STREQ(e.what(),
                     "ui.json: /objects/1/components/0/onClick/0: reference to nothing: \"Counter\" has no component with the method \"Jump\"");
    }
}

}  // namespace
}  // namespace ui_test
